# Reads the notes that headers give their fields, the comment after a member
# ("float rayDistance = 10;  // metres, every sight ray"), into a table that
# `vormel --list-components` prints beside each field; a class deriving from another class
# of these headers (`class evilruning : public RunningFigure`) has its base's notes too.
# Run as a script:
#   cmake -DOUT=file.cpp -DHEADERS="a.h|b.h" -P field_notes.cmake
string(REPLACE "|" ";" HEADERS "${HEADERS}")
set(rows "")
set(derived "")  # "Class>Base" for each class that derives from a named base
foreach(header IN LISTS HEADERS)
  file(STRINGS "${header}" lines)
  set(class "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(class|struct) ([A-Za-z_][A-Za-z0-9_]*)")
      set(class "${CMAKE_MATCH_2}")
      if(line MATCHES "^(class|struct) [A-Za-z_][A-Za-z0-9_]* *: *public ([A-Za-z_][A-Za-z0-9_]*) *(\\{.*)?$")
        list(APPEND derived "${class}>${CMAKE_MATCH_2}")
      endif()
    elseif(class AND NOT line MATCHES "^ *(static|using|return|//)"
           AND line MATCHES "^ +[A-Za-z_][A-Za-z0-9_:<>*&, ]* ([A-Za-z_][A-Za-z0-9_]*)( *=[^;]*| *\\{[^;]*\\})?; *// *(.+)$")
      set(field "${CMAKE_MATCH_1}")
      set(note "${CMAKE_MATCH_3}")
      string(REPLACE "\\" "\\\\" note "${note}")
      string(REPLACE "\"" "\\\"" note "${note}")
      string(APPEND rows "    {\"${class}\", \"${field}\", \"${note}\"},\n")
      string(APPEND members_${class} "    {\"<class>\", \"${field}\", \"${note}\"},\n")
    endif()
  endforeach()
endforeach()
foreach(pair IN LISTS derived)
  string(REPLACE ">" ";" pair "${pair}")
  list(GET pair 0 class)
  list(GET pair 1 base)
  string(REPLACE "<class>" "${class}" inherited "${members_${base}}")
  string(APPEND rows "${inherited}")
endforeach()
set(text "// Generated from the headers' field comments; do not edit.\n#include \"app/field_notes.h\"\n\nnamespace app {\n\nconst FieldNote kFieldNotes[] = {\n${rows}    {nullptr, nullptr, nullptr}};\n\n}  // namespace app\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
