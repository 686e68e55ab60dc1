// Every short program of editor operations, run with the checks of the editor_ops fuzz target
// (fuzz/EditorOps.h): for each state (fuzz/EditorOpsEnum.cpp: nothing open, a cell, the merged
// cell, a cell of a table nested once or twice open, cells selected, the tables in closed cells
// named, the caret in hidden or protected text or by a list item's hidden start or end, a
// read-only editor; by undo limit, and for the first three places group mode and live
// spelling), each operation (the keys and insertions also where they take their other paths:
// in list items, mid-paragraph, in the last cell), each event it really raises (learnt once per
// state by running it with every handler hooked), and each operation run from that event's
// handler, with and without the message loop after it; the core operations also from handlers
// of the other shapes (TShape: two operations, hooked again, the operation's cell opened first).
// Random fuzzing rarely builds these shapes: an operation whose handler frees what the
// operation goes on to use.
//
// Each state's steps are checked once, and what its operations raise learnt once (with --table
// DIR, read from DIR/state-S when there, else written there); its programs then run with the
// checks from the raiser on (TChecks::From), many in one process. Learning every state also
// checks that each case raises or changes something in one of them: a case that does nothing
// is named and the exit status is 2.
//
//   editor_ops_enum [--state S] [--shard I --shards N] [--from K] [--to L] [--sample M]
//                   [--keep FILE] [--table DIR] [--findings FILE] [--learn] [--list] [--states]
//                   [--cases] [--program HEX]
// runs (of state S only, or of all) program K on (to L, not included) of those whose number is
// I modulo N (all by default), or of M programs spread evenly over all of them (learning only
// what those M operations raise, so that a sample is quick); with --keep each program's number and
// bytes are written to FILE before it runs (a crash leaves them there: fuzz/editor_ops_enum.py
// restarts after it); --learn learns the states into the table only, --list prints the states
// and counts only, --states and --cases their names; --program runs the program given in
// hexadecimal (several, separated by commas, one after another; in state S, checked from
// operation K). A failing check is printed (and written to the findings file) and the next
// program goes on, or with --keep the run stops after it with exit status 3; else the exit
// status is 1 when a check failed. A crash aborts, as in the fuzz target.
#include "fuzz/EditorOpsEnum.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wbfuzz {

namespace {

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

// What an operation does in a state: the events (hook, main) it raises, and whether it changed
// anything a program sees (TChangeWatch).
struct TLearnt {
    TRaised Raised;
    bool Changed = false;
};

// Operation c in state s: every handler hooked on the main editor and the innermost one, then
// the operation alone, checked (the steps before it are checked by CheckSteps).
TLearnt Raised(int state, const TState &s, const TCase &c) {
    TBytes hooks;
    for (uint8_t editor : {0, 1}) {
        for (uint8_t h = 0; h < uint8_t(THook::Count); ++h) {
            const TBytes hook = Op(TOp::HookOn, {h, editor, 0});
            hooks.insert(hooks.end(), hook.begin(), hook.end());
        }
    }
    TChecks checks = ChecksFromEnvironment();
    checks.From = s.PrefixOps + int(c.Setup.size()) + 2 * int(THook::Count);
    std::vector<TEventSeen> log;
    EventLog = &log;
    TChangeWatch watch{checks.From + 1};
    ChangeWatch = &watch;
    const TBytes before = Before(s, c);
    RunOne(-1, state, Join({&before, &hooks, &c.Bytes}), s.Spelling, checks);
    EventLog = nullptr;
    ChangeWatch = nullptr;
    TLearnt learnt;
    learnt.Changed = watch.Changed;
    for (const TEventSeen &e : log) {
        if (e.Operation == checks.From + 1) {
            learnt.Raised.insert({int(e.Hook), e.Main});
        }
    }
    return learnt;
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
    return !(raiser.Inner && !s.Inner) && !(raiser.Root && s.Open);
}

void Keep(const char *path, long index, const TBytes &bytes);

// Reads a table's lines into table: "case hook main" for each event raised, "case -1 0" for a
// change, "case -3 0" for a case learnt (done); false when there is no file.
bool ReadLearnt(const std::string &path, std::vector<TLearnt> &table, std::set<int> *done) {
    std::FILE *in = std::fopen(path.c_str(), "r");
    if (!in) {
        return false;
    }
    int c = 0, hook = 0, main = 0;
    while (std::fscanf(in, "%d %d %d", &c, &hook, &main) == 3) {
        if (c < 0 || size_t(c) >= table.size()) {
            continue;
        }
        if (hook == -3) {
            if (done) {
                done->insert(c);
            }
        } else if (hook < 0) {
            table[size_t(c)].Changed = true;
        } else {
            table[size_t(c)].Raised.insert({hook, main != 0});
        }
    }
    std::fclose(in);
    return true;
}

// What each case does in state s (nothing where it does not run), learnt and its steps
// checked; with a folder, read from its file there when one exists, else written there. The
// cases learnt are added to DIR/state-S.part as they are, so that a run that a case crashed
// goes on after it (fuzz/editor_ops_enum.py marks the case learnt; keep holds the case's
// number and bytes while it runs).
std::vector<TLearnt> Learn(int state, const TState &s, const char *folder, const char *keep) {
    std::vector<TLearnt> table(Cases().size());
    const std::string path =
        folder ? std::string(folder) + "/state-" + std::to_string(state) : std::string();
    if (folder && ReadLearnt(path, table, nullptr)) {
        return table;
    }
    std::set<int> done;
    if (folder) {
        ReadLearnt(path + ".part", table, &done);
    }
    std::set<TBytes> checked;
    for (size_t c = 0; c < Cases().size(); ++c) {
        if (done.count(int(c)) || !RunsIn(s, Cases()[c])) {
            continue;
        }
        const TBytes before = Before(s, Cases()[c]);
        Keep(keep, long(c), Join({&before, &Cases()[c].Bytes}));
        CheckSteps(state, s, Cases()[c], checked);
        table[c] = Raised(state, s, Cases()[c]);
        if (std::FILE *out = folder ? std::fopen((path + ".part").c_str(), "a") : nullptr) {
            for (const auto &[hook, main] : table[c].Raised) {
                std::fprintf(out, "%zu %d %d\n", c, hook, int(main));
            }
            if (table[c].Changed) {
                std::fprintf(out, "%zu -1 0\n", c);
            }
            std::fprintf(out, "%zu -3 0\n", c);
            std::fclose(out);
        }
    }
    if (folder) {
        std::rename((path + ".part").c_str(), path.c_str());
    }
    return table;
}

// The cases that raise nothing and change nothing in every state learnt: each is named, and
// the learning fails (a case that does nothing would only make the count promise more).
bool NoDeadCase(const std::vector<std::vector<TLearnt>> &learnt) {
    bool none = true;
    for (size_t c = 0; c < Cases().size(); ++c) {
        const bool live = std::any_of(learnt.begin(), learnt.end(), [c](const auto &state) {
            return state[c].Changed || !state[c].Raised.empty();
        });
        if (!live) {
            std::fprintf(stderr, "dead case: %s raises nothing and changes nothing in any state\n",
                         Cases()[c].Name.c_str());
            none = false;
        }
    }
    return none;
}

// One program: its state, its bytes, and the operation its checks start at (the raiser's).
struct TProgramCase {
    int State;
    TBytes Bytes;
    int From;
};

// Calls visit with every program of state s whose operation is raiser, in order: for each event
// it raises, each handler's operation run from a handler of the plain shape, with and without
// the message loop; each core operation also from a handler that runs a second operation after
// it, from one that hooks itself again (the second operation running at the event's next
// coming), and, where the raiser names a cell or the event does, from one that opens that cell
// first.
template <class F>
void ForEachProgramOf(const TState &s, int state, const TCase &raiser, const TRaised &raised,
                      F &&visit) {
    const TBytes before = Before(s, raiser);
    const int from = s.PrefixOps + int(raiser.Setup.size()) + 1;
    const auto hook = [](int event, bool main, TShape shape, bool loop) {
        return Op(TOp::HookOn,
                  {uint8_t(event), uint8_t(main), uint8_t(uint8_t(shape) | (loop ? 4 : 0))});
    };
    for (const auto &[event, main] : raised) {
        const bool cell =
            raiser.UsesCell || event == int(THook::CellEditing) || event == int(THook::CellEndEdit);
        for (const TCase &handler : Cases()) {
            if ((handler.Inner && !s.Inner) || !handler.Handler) {
                continue;
            }
            for (bool loop : {false, true}) {
                const TBytes h = hook(event, main, TShape::One, loop);
                visit(
                    TProgramCase{state, Join({&before, &h, &raiser.Bytes, &handler.Bytes}), from});
            }
            if (!handler.Core) {
                continue;
            }
            for (TShape shape : {TShape::Two, TShape::Rearm}) {
                const TBytes h = hook(event, main, shape, false);
                for (const TBytes &second : Seconds()) {
                    visit(TProgramCase{
                        state, Join({&before, &h, &raiser.Bytes, &handler.Bytes, &second}), from});
                }
            }
            if (cell) {
                const TBytes h = hook(event, main, TShape::Cell, false);
                visit(
                    TProgramCase{state, Join({&before, &h, &raiser.Bytes, &handler.Bytes}), from});
            }
        }
    }
}

// Raisers whose sample program in a state fails only by a fault of the library not mended yet,
// left out of the sample until it is (the whole run still reaches them): the raiser, the
// state's name, and the fault's shape.
struct TLeftOut {
    const char *Raiser;
    const char *State;
    const char *Fault;
};
const std::vector<TLeftOut> SampleLeftOut = {};

bool LeftOutOfSample(const TCase &raiser, const TState &s) {
    return std::any_of(SampleLeftOut.begin(), SampleLeftOut.end(), [&](const TLeftOut &l) {
        return raiser.Name == l.Raiser && s.Name == l.State;
    });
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
        // Left out where it stands, so that the rest of the sample stays as it was.
        if (LeftOutOfSample(*raiser, s)) {
            continue;
        }
        std::vector<TProgramCase> of;
        ForEachProgramOf(s, state, *raiser, Raised(state, s, *raiser).Raised,
                         [&](TProgramCase p) { of.push_back(std::move(p)); });
        if (!of.empty()) {
            // The event, the handler's operation and its shape vary with k.
            sample.push_back(std::move(of[size_t(k) * 7919 % of.size()]));
            sample.back().From = 0;
        }
    }
    return sample;
}

// Every program of the states asked for (all when only is negative), in order (counted only,
// not kept, unless kept); dead is set when every state was learnt and a case did nothing in all
// of them.
std::vector<TProgramCase> All(const std::vector<TState> &states, long only, const char *table,
                              const char *keep, bool kept, bool &dead) {
    std::vector<TProgramCase> programs;
    std::vector<std::vector<TLearnt>> learnt;
    long total = 0;
    for (size_t s = 0; s < states.size(); ++s) {
        if (only >= 0 && long(s) != only) {
            continue;
        }
        long count = 0;
        learnt.push_back(Learn(int(s), states[s], table, keep));
        for (size_t c = 0; c < Cases().size(); ++c) {
            ForEachProgramOf(states[s], int(s), Cases()[c], learnt.back()[c].Raised,
                             [&](TProgramCase p) {
                                 ++count;
                                 if (kept) {
                                     programs.push_back(std::move(p));
                                 }
                             });
        }
        total += count;
        std::fprintf(stderr, "state %zu (%s): %ld programs\n", s, states[s].Name.c_str(), count);
    }
    std::fprintf(stderr, "%ld programs in all\n", total);
    dead = only < 0 && !NoDeadCase(learnt);
    return programs;
}

// The programs of hexadecimal digits hex (separated by commas: one after another in this
// process, as a shard runs them) in state s (its spelling) with the checks from the from'th
// operation on: a finding is found again, or a smaller one tried.
int RunGiven(const char *hex, const TState &s, long from) {
    TChecks checks = ChecksFromEnvironment();
    checks.From = int(from);
    long index = 0;
    for (const char *p = hex; *p; ++index) {
        TBytes bytes;
        for (; p[0] && p[0] != ',' && p[1]; p += 2) {
            bytes.push_back(uint8_t(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
        }
        // An odd digit left over is dropped with its program's end.
        p += std::strcspn(p, ",");
        p += *p == ',';
        RunOne(index, 0, bytes, s.Spelling, checks);
    }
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
    // The change reports are counted here (TChecks::Changes) unless asked not to be.
    setenv("EDITOR_OPS_CHANGES", "1", 0);
    long shard = 0, shards = 1, from = 0, to = -1, sample = 0, only = -1;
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
        } else if (!std::strcmp(argv[i], "--to") && more) {
            to = std::atol(argv[++i]);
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
        } else if (!std::strcmp(argv[i], "--cases")) {
            for (size_t c = 0; c < Cases().size(); ++c) {
                std::fprintf(stderr, "%zu %s ", c, Cases()[c].Name.c_str());
                for (uint8_t b : Cases()[c].Bytes) {
                    std::fprintf(stderr, "%02x", b);
                }
                std::fprintf(stderr, "\n");
            }
            return 0;
        } else if (!std::strcmp(argv[i], "--states")) {
            for (const TState &s : States()) {
                std::fprintf(stderr, "%s\n", s.Name.c_str());
            }
            std::fprintf(stderr, "%zu states\n", States().size());
            return 0;
        } else {
            // Anything else (--help too) would otherwise start the whole run, days long.
            std::fprintf(stderr,
                         "usage: editor_ops_enum [--state S] [--shard I --shards N] [--from K]\n"
                         "       [--to L]\n"
                         "       [--sample M] [--keep FILE] [--table DIR] [--findings FILE]\n"
                         "       [--learn] [--list] [--states] [--cases] [--program HEX]\n");
            return 2;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<TState> states = States();
    if (program) {
        return RunGiven(program, states[size_t(std::max(0L, only))], from);
    }
    bool dead = false;
    const std::vector<TProgramCase> programs =
        sample > 0 ? Sample(states, only, sample)
                   : All(states, only, table, keep, !list && !learn, dead);
    std::fprintf(stderr, "%zu states, %zu cases, %zu programs\n", states.size(), Cases().size(),
                 programs.size());
    if (dead) {
        return 2;
    }
    long ran = 0;
    const long end = to < 0 ? long(programs.size()) : std::min(to, long(programs.size()));
    for (long index = from; index < end && !list && !learn; ++index) {
        if (index % shards != shard) {
            continue;
        }
        const TProgramCase &p = programs[size_t(index)];
        Keep(keep, index, p.Bytes);
        TChecks checks = ChecksFromEnvironment();
        checks.From = p.From;
        const size_t found = Run.Found.size();
        RunOne(index, p.State, p.Bytes, states[size_t(p.State)].Spelling, checks);
        ++ran;
        // A failing check may leave the shared editors in a state no program starts from:
        // the next program starts in a new process (fuzz/editor_ops_enum.py restarts after it).
        if (Run.Found.size() > found && keep) {
            std::fprintf(stderr, "stopped after the finding of program %ld\n", index);
            return 3;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "ran %ld programs in %.0f s, %zu findings\n", ran, seconds,
                 Run.Found.size());
    return Run.Found.empty() ? 0 : 1;
}
