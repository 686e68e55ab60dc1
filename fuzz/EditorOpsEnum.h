// The editor-operations enumerator's cases and states (fuzz/editor_ops_enum.cpp runs them).
#pragma once

#include "fuzz/EditorOps.h"

#include <string>
#include <vector>

namespace wbfuzz {

using TBytes = std::vector<uint8_t>;

TBytes Op(TOp op, std::initializer_list<uint8_t> args = {});

// An operation of the enumeration: run as the operation whose events are hooked (the raiser),
// and from those events' handlers.
struct TCase {
    std::string Name;
    TBytes Bytes;
    bool Inner = false;  // works on the second table: only where one is named (TState::Inner)
    bool Handler = true; // also run from handlers
    // Operations that make the state the operation acts in (put the caret, select cells, copy),
    // run before the handler is hooked (a raiser only).
    std::vector<TBytes> Setup = {};
    bool Root = false; // its positions are the main document's: only where nothing is open
    // Also run from the handlers of every shape (TShape) and with the message loop after it.
    bool Core = false;
    // It names a cell of a table: a handler of the TShape::Cell shape opens that cell.
    bool UsesCell = false;
};

// The operations: those that change structure or raise events, each once.
const std::vector<TCase> &Cases();

// The operations a two-operation or re-arming handler runs second.
const std::vector<TBytes> &Seconds();

struct TState {
    std::string Name;
    TBytes Prefix;
    int PrefixOps = 0;
    bool Open = false;  // a cell editor is open
    bool Inner = false; // a second table is named (a cell open, or the tables in closed cells)
    bool Spelling = false;
};

// The states: where the caret is and what is open or selected, by the undo limit and, for the
// first places, group mode and live spelling.
std::vector<TState> States();

} // namespace wbfuzz
