// Modal groups in the standard database (tables Groups, Phase and ModalStd), so that a
// group always refers to standards of the same file. A stored group is changed by the
// caller as a delete followed by a set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvant {

struct DbEnv;
struct ModalGroup;
class ListModel;

// Store a new group; the number must be 1..48 and not stored yet, at most 32 phases of at
// most 48 standards.
bool StandardModalSetGroup(const DbEnv& env, const ModalGroup& group);

// Load group number; a number of 0 or less loads the highest-numbered group and returns its
// number (the reset record, and no message, when there is none).
bool StandardGetModalGroup(const DbEnv& env, int16_t& number, ModalGroup& group);

// Delete a group with its phases and standard rows (no question).
bool StandardModalDeleteGroup(const DbEnv& env, int16_t number);

// Fail (with the warning) when a group of that name exists, case and surrounding blanks
// ignored.
bool StandardModalCheckGroupName(const DbEnv& env, const std::string& name);

// Highest stored group number + 1, or 1 when there is none (not checked against 48).
std::optional<int> StandardModalGetNextGroupNumber(const DbEnv& env);

// Fill the list with the group names in stored order, item data = group number.
bool StandardModalUpdateGroupList(const DbEnv& env, ListModel& list);

}  // namespace korvant
