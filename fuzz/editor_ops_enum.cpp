// Every short program of editor operations, run with the checks of the editor_ops fuzz target
// (fuzz/EditorOps.h): for each state (nothing open, a cell open, a cell of a nested table open;
// undo limit -1, 0 or 1, group mode, live spelling), each operation (the keys and insertions
// also where they take their other paths: in list items, mid-paragraph, in the last cell), each
// event it really raises (learnt once per state by running it with every handler hooked), and
// each operation run from that event's handler, with and without the message loop after it.
// Random fuzzing rarely builds these shapes: an operation whose handler frees what the
// operation goes on to use.
//
// Each state's steps are checked once, and what its operations raise learnt once (with --table
// DIR, read from DIR/state-S when there, else written there); its programs then run with the
// checks from the raiser on (TChecks::From), many in one process.
//
//   editor_ops_enum [--state S] [--shard I --shards N] [--from K] [--sample M] [--keep FILE]
//                   [--table DIR] [--findings FILE] [--learn] [--list] [--program HEX]
// runs (of state S only, or of all) program K on of those whose number is I modulo N (all by
// default), or of M programs spread evenly over all of them (learning only what those M
// operations raise, so that a sample is quick); with --keep each program's number and
// bytes are written to FILE before it runs (a crash leaves them there: fuzz/editor_ops_enum.py
// restarts after it); --learn learns the states into the table only, --list prints the states
// and counts only; --program runs the one program given in hexadecimal (in state S, checked from
// operation K). A failing check is printed (and written to the findings file) and the next
// program goes on; the exit status is 1 when a check failed. A crash aborts, as in the fuzz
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

// A check that failed: the program's number (-1 for a run that learns or checks a state) and
// state, its bytes and the message.
struct TFound {
    long Index;
    int State;
    TBytes Bytes;
    std::string Message;
};

struct TRun {
    const char *FindingsFile = nullptr;
    std::vector<TFound> Found;
};
TRun Run;

// Runs a program; a failing check is recorded (and written to the findings file) and the next
// program goes on. A crash ends the process.
void RunOne(long index, int state, const TBytes &bytes, bool spelling, TChecks checks) {
    checks.GoOn = true;
    try {
        RunEditorProgram(bytes, spelling, checks);
    } catch (const TCheckFailed &f) {
        std::fprintf(stderr, "finding: program %ld of state %d: %s\n", index, state,
                     f.Message.c_str());
        if (std::FILE *out = Run.FindingsFile ? std::fopen(Run.FindingsFile, "a") : nullptr) {
            std::fprintf(out, "%ld %d ", index, state);
            for (uint8_t b : bytes) {
                std::fprintf(out, "%02x", b);
            }
            std::fprintf(out, " %s\n", f.Message.c_str());
            std::fclose(out);
        }
        Run.Found.push_back({index, state, bytes, f.Message});
    }
}

using TRaised = std::set<std::pair<int, bool>>;

// The events (hook, main) operation c raises in state s: every handler hooked on the main
// editor and the innermost one, then the operation alone, checked (the steps before it are
// checked by CheckSteps).
TRaised Raised(int state, const TState &s, const TCase &c) {
    TBytes hooks;
    for (uint8_t editor : {0, 1}) {
        for (uint8_t h = 0; h < uint8_t(THook::Count); ++h) {
            const TBytes hook = Op(TOp::Hook, {h, editor});
            hooks.insert(hooks.end(), hook.begin(), hook.end());
        }
    }
    TChecks checks = ChecksFromEnvironment();
    checks.From = s.PrefixOps + int(c.Setup.size()) + 2 * int(THook::Count);
    std::vector<TEventSeen> log;
    EventLog = &log;
    const TBytes before = Before(s, c);
    RunOne(-1, state, Join({&before, &hooks, &c.Bytes}), s.Spelling, checks);
    EventLog = nullptr;
    TRaised raised;
    for (const TEventSeen &e : log) {
        if (e.Operation == checks.From + 1) {
            raised.insert({int(e.Hook), e.Main});
        }
    }
    return raised;
}

// The steps every program of the state and case runs before its handler is hooked, checked
// once here rather than in each program.
void CheckSteps(int state, const TState &s, const TCase &c, std::set<TBytes> &checked) {
    const TBytes before = Before(s, c);
    if (!before.empty() && checked.insert(before).second) {
        RunOne(-1, state, before, s.Spelling, ChecksFromEnvironment());
    }
}

bool RunsIn(const TState &s, const TCase &raiser) {
    return !(raiser.Inner && !s.Open) && !(raiser.Root && s.Open);
}

// What each case raises in state s (empty where it does not run), learnt and its steps checked;
// with a folder, read from its file there when one exists, else written there.
std::vector<TRaised> Learn(int state, const TState &s, const char *folder) {
    std::vector<TRaised> table(Cases().size());
    const std::string path =
        folder ? std::string(folder) + "/state-" + std::to_string(state) : std::string();
    if (std::FILE *in = folder ? std::fopen(path.c_str(), "r") : nullptr) {
        int c = 0, hook = 0, main = 0;
        while (std::fscanf(in, "%d %d %d", &c, &hook, &main) == 3) {
            table[size_t(c)].insert({hook, main != 0});
        }
        std::fclose(in);
        return table;
    }
    std::set<TBytes> checked;
    for (size_t c = 0; c < Cases().size(); ++c) {
        if (RunsIn(s, Cases()[c])) {
            CheckSteps(state, s, Cases()[c], checked);
            table[c] = Raised(state, s, Cases()[c]);
        }
    }
    if (std::FILE *out = folder ? std::fopen((path + ".part").c_str(), "w") : nullptr) {
        for (size_t c = 0; c < table.size(); ++c) {
            for (const auto &[hook, main] : table[c]) {
                std::fprintf(out, "%zu %d %d\n", c, hook, int(main));
            }
        }
        std::fclose(out);
        std::rename((path + ".part").c_str(), path.c_str());
    }
    return table;
}

// One program: its state, its bytes, and the operation its checks start at (the raiser's).
struct TProgramCase {
    int State;
    TBytes Bytes;
    int From;
};

// Calls visit with every program of state s whose operation is raiser, in order.
template <class F>
void ForEachProgramOf(const TState &s, int state, const TCase &raiser, const TRaised &raised,
                      F &&visit) {
    const TBytes before = Before(s, raiser);
    const int from = s.PrefixOps + int(raiser.Setup.size()) + 1;
    for (const auto &[hook, main] : raised) {
        for (const TCase &handler : Cases()) {
            if ((handler.Inner && !s.Open) || !handler.Handler) {
                continue;
            }
            for (TOp kind : {TOp::Hook, TOp::HookLoop}) {
                const TBytes h = Op(kind, {uint8_t(hook), uint8_t(main)});
                visit(
                    TProgramCase{state, Join({&before, &h, &raiser.Bytes, &handler.Bytes}), from});
            }
        }
    }
}

// M programs spread over all of them without learning what every operation raises: the k-th
// is one of the programs of the k-th of M (state, operation) pairs spread evenly over all pairs.
// Each is checked at every step, as the fuzz target checks (so a fault the run finds only
// where no check undid and redid the steps waits in fuzz/findings, not in the test command).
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
        const TState &s = states[size_t(state)];
        std::vector<TProgramCase> of;
        ForEachProgramOf(s, state, *raiser, Raised(state, s, *raiser),
                         [&](TProgramCase p) { of.push_back(std::move(p)); });
        if (!of.empty()) {
            // The event, the handler's operation and the message loop vary with k.
            sample.push_back(std::move(of[size_t(k) * 7919 % of.size()]));
            sample.back().From = 0;
        }
    }
    return sample;
}

// Every program of the states asked for (all when only is negative), in order.
std::vector<TProgramCase> All(const std::vector<TState> &states, long only, const char *table) {
    std::vector<TProgramCase> programs;
    for (size_t s = 0; s < states.size(); ++s) {
        if (only >= 0 && long(s) != only) {
            continue;
        }
        const size_t before = programs.size();
        const std::vector<TRaised> raised = Learn(int(s), states[s], table);
        for (size_t c = 0; c < Cases().size(); ++c) {
            ForEachProgramOf(states[s], int(s), Cases()[c], raised[c],
                             [&](TProgramCase p) { programs.push_back(std::move(p)); });
        }
        std::fprintf(stderr, "state %zu (%s): %zu programs\n", s, states[s].Name.c_str(),
                     programs.size() - before);
    }
    return programs;
}

// The program of hexadecimal digits hex in state s (its spelling) with the checks from the
// from'th operation on: a finding is found again, or a smaller one tried.
int RunGiven(const char *hex, const TState &s, long from) {
    TBytes bytes;
    for (const char *p = hex; p[0] && p[1]; p += 2) {
        bytes.push_back(uint8_t(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
    }
    TChecks checks = ChecksFromEnvironment();
    checks.From = int(from);
    RunOne(0, 0, bytes, s.Spelling, checks);
    return Run.Found.empty() ? 0 : 1;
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
    const char *keep = nullptr, *table = nullptr, *program = nullptr;
    bool list = false, learn = false;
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
        } else if (!std::strcmp(argv[i], "--table") && more) {
            table = argv[++i];
        } else if (!std::strcmp(argv[i], "--findings") && more) {
            Run.FindingsFile = argv[++i];
        } else if (!std::strcmp(argv[i], "--program") && more) {
            program = argv[++i];
        } else if (!std::strcmp(argv[i], "--list")) {
            list = true;
        } else if (!std::strcmp(argv[i], "--learn")) {
            learn = true;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<TState> states = States();
    if (program) {
        return RunGiven(program, states[size_t(std::max(0L, only))], from);
    }
    const std::vector<TProgramCase> programs =
        sample > 0 ? Sample(states, only, sample) : All(states, only, table);
    std::fprintf(stderr, "%zu states, %zu programs\n", states.size(), programs.size());
    long ran = 0;
    for (long index = from; index < long(programs.size()) && !list && !learn; ++index) {
        if (index % shards != shard) {
            continue;
        }
        const TProgramCase &p = programs[size_t(index)];
        Keep(keep, index, p.Bytes);
        TChecks checks = ChecksFromEnvironment();
        checks.From = p.From;
        RunOne(index, p.State, p.Bytes, states[size_t(p.State)].Spelling, checks);
        ++ran;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "ran %ld programs in %.0f s, %zu findings\n", ran, seconds,
                 Run.Found.size());
    return Run.Found.empty() ? 0 : 1;
}
