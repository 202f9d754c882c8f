# The running game's context as a global (engine::Context::current, hasCurrent) is for the
# plain state classes made on first use alone; every other game file takes a component's
# context. Run as: cmake -DSOURCE=<repository> -P context_global.cmake
cmake_minimum_required(VERSION 3.16)
set(allowed state/Preferences.cpp state/Data1.cpp)
set(breaches "")
foreach(folder state game menus monetization)
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(f IN LISTS files)
    if(f IN_LIST allowed)
      continue()
    endif()
    file(STRINGS ${SOURCE}/${f} lines REGEX "Context::(current|hasCurrent)\\(")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      string(APPEND breaches "\n  ${f}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(breaches)
  message(FATAL_ERROR "game files that use the global context; take the calling component's context() instead "
                      "(DEVELOPERS.md, adding a component):${breaches}")
endif()
