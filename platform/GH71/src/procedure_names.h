// What each thread last set as the procedure name of each error handler, with when it set it.
// A handler's name is the one set last by any thread; keeping each thread's setting on a line
// of its own, with the time it was set, lets menus on many threads name themselves on one
// handler without writing a line in common, and a read finds the latest by its time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gh71::procedure_names {

// Records that the calling thread set `name` (nullptr: ended the name) on the handler of
// `serial`. `name` lives as long as that handler.
void Set(std::uint64_t serial, const std::string* name);
// Ends the name of the handler of `serial` for every thread, as of now.
void End(std::uint64_t serial);
// The name set last on the handler of `serial`; nullptr when none is set.
const std::string* Current(std::uint64_t serial);
// The handler's copy of `name` when that is the last name, not ended, that the calling thread
// set on it; else nullptr. A handler is named with the same text again and again, and finds
// its copy here.
const std::string* LastSetHere(std::uint64_t serial, std::string_view name);

}  // namespace gh71::procedure_names
