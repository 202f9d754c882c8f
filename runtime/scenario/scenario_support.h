// Helpers the scenario steps and expectations share: JSON to engine values and back, the
// comparison of what a scenario expects with what the game holds, store writes, statics,
// vectors and numbers in messages.
// Depends on nlohmann-json and the engine's application, math, store and values.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/application.h"
#include "engine/math.h"
#include "engine/store.h"
#include "engine/value.h"

namespace runtime {

// "@A/B" for messages.
std::string refText(const nlohmann::json& j);
// A number as messages show it: "0.5", "3", "1.25".
std::string formatNumber(double x);

// JSON to an engine value ("@Path" texts become references, resolved when used).
bool jsonToValue(const nlohmann::json& j, engine::Value& out, std::string& error);
// "" when `seen` matches what a scenario wrote as `want`, else where and how they differ.
// Numbers compare within 1e-4 (integers exactly), lists entry by entry, records field by
// field by name: each field `want` names must be in `seen` and match (fields it does not
// name are not compared), whatever order either lists them in.
std::string matchValue(const engine::Value& want, const engine::Value& seen);

// Writes integers and texts to the store (not committed).
std::string writeStore(engine::PersistentStore& store, const nlohmann::json& values);
// Sets a registered static "Type.field".
std::string setStatic(const std::string& name, const nlohmann::json& value);
// "none", "carrier" or "local".
bool reachabilityFrom(const nlohmann::json& j, engine::Reachability& out);

bool vec2Of(const nlohmann::json& j, engine::Vec2& out);
bool vec3Of(const nlohmann::json& j, engine::Vec3& out);
std::string showVec3(const engine::Vec3& v);  // "[1.000, 2.000, 3.000]"

// "" for a step such as {"storeSave": true} that only says "do it"; else that `key` takes
// only true.
std::string mustBeTrue(const nlohmann::json& s, const char* key);
// An optional truth value: `fallback` when absent; false with `error` when not a truth value.
bool readBool(const nlohmann::json& j, const char* key, bool fallback, bool& out, std::string& error);
// An optional number: `fallback` when absent; false with `error` when not a number.
bool readNumber(const nlohmann::json& j, const char* key, double fallback, double& out, std::string& error);

}  // namespace runtime
