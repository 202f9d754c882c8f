// The notes that headers give their fields (units and meaning), gathered at build time
// from the comment after each member, for `vormel --list-components`.
#pragma once

namespace app {

struct FieldNote {
    const char* type;   // the class as declared (its registered name for the game's classes)
    const char* field;  // the member
    const char* note;   // the comment after it
};

// Ends with an entry of nullptrs.
extern const FieldNote kFieldNotes[];

}  // namespace app
