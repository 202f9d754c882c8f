// The persistent store: integer and text values by key, shared by the whole game.
//
// Writes are visible at once to every later read; they reach storage when save()
// commits them, all pending writes in one transaction. Reading an absent key gives the
// caller's default. An integer key read as text (or the reverse) reads as absent.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class PersistentStore {
public:
    virtual ~PersistentStore() = default;

    virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual bool hasKey(const std::string& key) const = 0;

    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void deleteKey(const std::string& key) = 0;
    // Removes every key of every owner; durable at the next save().
    virtual void deleteAll() = 0;

    // Commits every pending write in one transaction. Returns false (and logs) if the
    // commit failed; the pending writes then stay pending for the next save().
    virtual bool save() = 0;
};

}  // namespace engine
