// Every short program of editor operations, run with the checks of the editor_ops fuzz target
// (fuzz/EditorOps.h): for each state (nothing open, a cell open, a cell of a nested table open;
// undo limit -1, 0 or 1, group mode, live spelling), each operation (the keys and insertions
// also where they take their other paths: in list items, mid-paragraph, in the last cell), each
// event it really raises (learnt once per state by running it with every handler hooked), and
// each operation run from that event's handler, with and without the message loop after it.
// Random fuzzing rarely builds these shapes: an operation whose handler frees what the
// operation goes on to use.
//
//   editor_ops_enum [--state S] [--shard I --shards N] [--from K] [--sample M] [--keep FILE]
//                   [--list]
// runs (of state S only, or of all) program K on of those whose number is I modulo N (all by
// default), or of M programs spread evenly over all of them (learning only what those M
// operations raise, so that a sample is quick); with --keep each program's number and
// bytes are written to FILE before it runs (a crash leaves them there: fuzz/editor_ops_enum.py
// restarts after it); --list prints the states and counts only. A finding aborts, as in the fuzz
// target.
#include "fuzz/EditorOps.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wbfuzz {

namespace {

using TBytes = std::vector<uint8_t>;

TBytes Op(TOp op, std::initializer_list<uint8_t> args = {}) {
    TBytes bytes{uint8_t(op)};
    bytes.insert(bytes.end(), args);
    return bytes;
}

struct TCase {
    std::string Name;
    TBytes Bytes;
    bool Inner = false;  // works on the second table: only where a cell is open
    bool Handler = true; // also run from handlers
    // Operations that put the caret where the operation raises what it does, run before the
    // handler is hooked (a raiser only).
    std::vector<TBytes> Setup = {};
    bool Root = false; // its positions are the main document's: only where nothing is open
};

// Table operation kind on table which (TProgram::TableOp).
TBytes Table(uint8_t which, uint8_t kind, uint8_t a = 0, uint8_t b = 0, uint8_t d = 0) {
    return Op(TOp::Table, {which, kind, a, b, d});
}

void AddTableCases(std::vector<TCase> &cases) {
    static const struct {
        const char *Name;
        uint8_t Kind, A, B, D;
    } ops[] = {
        {"InsertRowsBelow", 1, 0, 0, 0},
        {"InsertColsRight", 3, 0, 0, 0},
        {"DeleteSelectedRows", 4, 0, 0, 0},
        {"DeleteSelectedCols", 5, 0, 0, 0},
        {"MergeSelectedCells", 6, 0, 0, 1},
        {"UnmergeSelectedCells", 7, 0, 0, 3},
        {"Split", 8, 0, 0, 2},
        {"EditCell", 9, 1, 0, 0},
        {"CloseInplaceEditor", 10, 0, 0, 1},
        {"SelectRows", 11, 0, 0, 3},
        {"SelectCols", 11, 0, 1, 2},
        {"Select", 12, 0, 0, 4},
        {"Deselect", 13, 0, 0, 0},
        {"MergeCells", 14, 0, 0, 1},
        {"UnmergeCells", 15, 0, 0, 4},
        {"CellColor", 16, 0, 0, 1},
        {"DeleteRows", 19, 0, 0, 0},
        {"DeleteCols", 20, 0, 0, 0},
        {"InsertRows", 21, 0, 0, 1},
        {"InsertCols", 22, 0, 0, 0},
    };
    for (uint8_t which = 0; which < 2; ++which) {
        for (const auto &o : ops) {
            cases.push_back({std::string(which ? "Inner" : "Outer") + o.Name,
                             Table(which, o.Kind, o.A, o.B, o.D), which == 1});
        }
    }
}

// Keys and insertions where they take their other paths: in a list, in an empty list item, in
// the middle of a paragraph and in the last cell of the innermost table (Tab adds a row there).
// Their positions are the starting document's (fuzz/editor_ops_seeds.py lists its items).
void AddPlacedCases(std::vector<TCase> &cases) {
    const TBytes listItemStart = Op(TOp::Select, {4, 0, 4, 0}); // before "two", a list item
    const TBytes beforeMarker = Op(TOp::Select, {2, 3, 2, 3});  // after "one", before a marker
    const TBytes listItemWhole = Op(TOp::Select, {4, 0, 4, 3}); // "two" whole
    const TBytes midParagraph = Op(TOp::Select, {0, 3, 0, 3});  // "one| two"
    const TBytes lastCell = Table(1, 9, 5, 5);                  // the innermost table's last cell
    const TBytes del = Op(TOp::Key, {2, 0});
    const struct {
        const char *Name;
        TBytes Bytes;
        std::vector<TBytes> Setup;
    } placed[] = {
        {"BackAtListItemStart", Op(TOp::Key, {1, 0}), {listItemStart}},
        {"DeleteBeforeMarker", del, {beforeMarker}},
        {"EnterInEmptyListItem", Op(TOp::Key, {0, 0}), {listItemWhole, del}},
        {"DeleteInEmptyListItem", del, {listItemWhole, del}},
        {"BackInEmptyListItem", Op(TOp::Key, {1, 0}), {listItemWhole, del}},
        {"EnterMidParagraph", Op(TOp::Key, {0, 0}), {midParagraph}},
        {"PageBreakMidParagraph", Op(TOp::Insert, {8, 0}), {midParagraph}},
        {"CheckpointMidParagraph", Op(TOp::Insert, {7, 1}), {midParagraph}},
        {"TypeOverSelection", Op(TOp::Type, {0}), {listItemWhole}},
        {"TabInLastCell", Op(TOp::Key, {3, 0}), {lastCell}},
    };
    for (const auto &p : placed) {
        const bool root = p.Setup.front() != lastCell;
        cases.push_back({p.Name, p.Bytes, false, false, p.Setup, root});
    }
}

// The operations: those that change structure or raise events, each once.
const std::vector<TCase> &Cases() {
    static const std::vector<TCase> cases = [] {
        std::vector<TCase> c = {
            {"Type", Op(TOp::Type, {0})},
            {"Enter", Op(TOp::Key, {0, 0})},
            {"Back", Op(TOp::Key, {1, 0})},
            {"Delete", Op(TOp::Key, {2, 0})},
            {"Tab", Op(TOp::Key, {3, 0})},
            {"Right", Op(TOp::Key, {5, 0})},
            {"ShiftRight", Op(TOp::Key, {5, 1})},
            {"ClickText", Op(TOp::Click, {0, 15, 4, 0})},
            {"DoubleClickText", Op(TOp::Click, {0, 15, 4, 4})},
            {"ClickCell", Op(TOp::Click, {1, 2, 0, 0})},
            {"ClickInnerCell", Op(TOp::Click, {3, 0, 0, 0}), true},
            {"DragCells", Op(TOp::Drag, {1, 2, 0, 1, 2, 1})},
            {"DragText", Op(TOp::Drag, {0, 5, 4, 0, 60, 4})},
            {"MouseUp", Op(TOp::MouseUp, {0, 15, 4})},
            {"SelectAll", Op(TOp::SelectAll)},
            {"Select", Op(TOp::Select, {0, 0, 0, 3})},
            {"Deselect", Op(TOp::Deselect)},
            {"Cut", Op(TOp::Cut)},
            {"PasteText", Op(TOp::Paste, {2})},
            {"InsertText", Op(TOp::Insert, {0, 0})},
            {"InsertBreak", Op(TOp::Insert, {2, 0})},
            {"InsertTable", Op(TOp::Insert, {6, 4})},
            {"InsertCheckpoint", Op(TOp::Insert, {7, 1})},
            {"InsertPageBreak", Op(TOp::Insert, {8, 0})},
            {"InsertNote", Op(TOp::Insert, {5, 0})},
            {"TextStyle", Op(TOp::Style, {0, 1, 0})},
            {"ListStyle", Op(TOp::Style, {4, 0, 0})},
            {"RemoveLists", Op(TOp::Style, {5, 0, 0})},
            {"Undo", Op(TOp::Undo)},
            {"Redo", Op(TOp::Redo)},
            {"UndoLimit0", Op(TOp::UndoLimit, {0})},
            {"BeginUndoGroup", Op(TOp::UndoGroup, {0})},
            {"BuildAddNL", Op(TOp::Build, {0, 0, 1, 0})},
            {"BuildDeleteParas", Op(TOp::Build, {3, 0, 1, 0})},
            {"Clear", Op(TOp::Clear)},
            {"Format", Op(TOp::Format)},
            {"ReloadNative", Op(TOp::Stream, {0})},
            {"InsertNative", Op(TOp::Stream, {4})},
            {"InsertRTF", Op(TOp::Stream, {5})},
            {"Nest", Op(TOp::Nest, {0, 0x22, 0})},
            {"NestNew", Op(TOp::Nest, {0, 0x02, 1})},
        };
        AddTableCases(c);
        AddPlacedCases(c);
        return c;
    }();
    return cases;
}

struct TState {
    std::string Name;
    TBytes Prefix;
    int PrefixOps = 0;
    bool Open = false;
    bool Spelling = false;
};

// The states: where the caret is, the undo limit, and for each place group mode and spelling.
std::vector<TState> States() {
    struct TPlace {
        const char *Name;
        std::vector<TBytes> Ops;
    };
    const TPlace places[] = {
        {"nothing open", {}},
        {"a cell open", {Table(0, 9, 2, 0), Op(TOp::Type, {0})}},
        {"a nested cell open", {Op(TOp::Nest, {0, 0x22, 0}), Op(TOp::Type, {0})}},
    };
    const struct {
        const char *Name;
        std::vector<TBytes> Ops;
        bool Spelling;
    } modes[] = {
        {"undo limit -1", {}, false},
        {"undo limit 0", {Op(TOp::UndoLimit, {0})}, false},
        {"undo limit 1", {Op(TOp::UndoLimit, {1})}, false},
        {"group mode", {Op(TOp::UndoGroup, {1})}, false},
        {"live spelling", {}, true},
    };
    std::vector<TState> states;
    for (const TPlace &p : places) {
        for (const auto &m : modes) {
            TState s{std::string(p.Name) + ", " + m.Name, {}, 0, !p.Ops.empty(), m.Spelling};
            for (const auto *list : {&m.Ops, &p.Ops}) {
                for (const TBytes &op : *list) {
                    s.Prefix.insert(s.Prefix.end(), op.begin(), op.end());
                    ++s.PrefixOps;
                }
            }
            states.push_back(std::move(s));
        }
    }
    return states;
}

TBytes Join(std::initializer_list<const TBytes *> parts) {
    TBytes all;
    for (const TBytes *p : parts) {
        all.insert(all.end(), p->begin(), p->end());
    }
    return all;
}

// The state's prefix and the case's setup: what runs before the handler is hooked.
TBytes Before(const TState &s, const TCase &c) {
    TBytes all = s.Prefix;
    for (const TBytes &op : c.Setup) {
        all.insert(all.end(), op.begin(), op.end());
    }
    return all;
}

// The events (hook, main) operation c raises in state s: every handler hooked on the main
// editor and the innermost one, then the operation alone.
std::set<std::pair<int, bool>> Raised(const TState &s, const TCase &c) {
    TBytes hooks;
    for (uint8_t editor : {0, 1}) {
        for (uint8_t h = 0; h < uint8_t(THook::Count); ++h) {
            const TBytes hook = Op(TOp::Hook, {h, editor});
            hooks.insert(hooks.end(), hook.begin(), hook.end());
        }
    }
    const int operation = s.PrefixOps + int(c.Setup.size()) + 2 * int(THook::Count) + 1;
    std::vector<TEventSeen> log;
    EventLog = &log;
    TChecks none;
    none.UndoEach = none.Layout = false;
    const TBytes before = Before(s, c);
    const TBytes program = Join({&before, &hooks, &c.Bytes});
    RunEditorProgram(program, s.Spelling, none);
    EventLog = nullptr;
    std::set<std::pair<int, bool>> raised;
    for (const TEventSeen &e : log) {
        if (e.Operation == operation) {
            raised.insert({int(e.Hook), e.Main});
        }
    }
    return raised;
}

// One program: its state, and its bytes.
struct TProgramCase {
    int State;
    TBytes Bytes;
};

bool RunsIn(const TState &s, const TCase &raiser) {
    return !(raiser.Inner && !s.Open) && !(raiser.Root && s.Open);
}

// Calls visit with every program of state s whose operation is raiser, in order.
template <class F>
void ForEachProgramOf(const TState &s, int state, const TCase &raiser, F &&visit) {
    const TBytes before = Before(s, raiser);
    for (const auto &[hook, main] : Raised(s, raiser)) {
        for (const TCase &handler : Cases()) {
            if ((handler.Inner && !s.Open) || !handler.Handler) {
                continue;
            }
            for (TOp kind : {TOp::Hook, TOp::HookLoop}) {
                const TBytes h = Op(kind, {uint8_t(hook), uint8_t(main)});
                visit(TProgramCase{state, Join({&before, &h, &raiser.Bytes, &handler.Bytes})});
            }
        }
    }
}

// M programs spread over all of them without learning what every operation raises: the k-th
// is one of the programs of the k-th of M (state, operation) pairs spread evenly over all pairs.
std::vector<TProgramCase> Sample(const std::vector<TState> &states, long only, long m) {
    std::vector<std::pair<int, const TCase *>> pairs;
    for (size_t s = 0; s < states.size(); ++s) {
        for (const TCase &raiser : Cases()) {
            if ((only < 0 || long(s) == only) && RunsIn(states[s], raiser)) {
                pairs.push_back({int(s), &raiser});
            }
        }
    }
    std::vector<TProgramCase> sample;
    const long count = std::min(m, long(pairs.size()));
    for (long k = 0; k < count; ++k) {
        const auto [state, raiser] = pairs[size_t(k * long(pairs.size()) / count)];
        std::vector<TProgramCase> of;
        ForEachProgramOf(states[size_t(state)], state, *raiser,
                         [&](TProgramCase p) { of.push_back(std::move(p)); });
        if (!of.empty()) {
            // The event, the handler's operation and the message loop vary with k.
            sample.push_back(std::move(of[size_t(k) * 7919 % of.size()]));
        }
    }
    return sample;
}

void Keep(const char *path, long index, const TBytes &bytes) {
    if (std::FILE *f = path ? std::fopen(path, "w") : nullptr) {
        std::fprintf(f, "%ld ", index);
        for (uint8_t b : bytes) {
            std::fprintf(f, "%02x", b);
        }
        std::fprintf(f, "\n");
        std::fclose(f);
    }
}

} // namespace

} // namespace wbfuzz

int main(int argc, char **argv) {
    using namespace wbfuzz;
    long shard = 0, shards = 1, from = 0, sample = 0, only = -1;
    const char *keep = nullptr;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--shard") && more) {
            shard = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--shards") && more) {
            shards = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--from") && more) {
            from = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--sample") && more) {
            sample = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--keep") && more) {
            keep = argv[++i];
        } else if (!std::strcmp(argv[i], "--state") && more) {
            only = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--list")) {
            list = true;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<TState> states = States();
    std::vector<TProgramCase> programs;
    if (sample > 0) {
        programs = Sample(states, only, sample);
    }
    for (size_t s = 0; s < states.size() && sample <= 0; ++s) {
        const size_t before = programs.size();
        for (const TCase &raiser : Cases()) {
            if ((only < 0 || long(s) == only) && RunsIn(states[s], raiser)) {
                ForEachProgramOf(states[s], int(s), raiser,
                                 [&](TProgramCase p) { programs.push_back(std::move(p)); });
            }
        }
        std::fprintf(stderr, "state %zu (%s): %zu programs\n", s, states[s].Name.c_str(),
                     programs.size() - before);
    }
    std::fprintf(stderr, "%zu states, %zu programs\n", states.size(), programs.size());
    if (list) {
        return 0;
    }
    long ran = 0;
    for (long index = from; index < long(programs.size()); ++index) {
        if (index % shards != shard) {
            continue;
        }
        const TProgramCase &p = programs[size_t(index)];
        Keep(keep, index, p.Bytes);
        RunEditorProgram(p.Bytes, states[size_t(p.State)].Spelling);
        ++ran;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "ran %ld programs clean in %.0f s\n", ran, seconds);
    return 0;
}
