"""Keeps four idioms in every source below the module folders (check-idioms.sh runs it):

(a) no local restore struct: a class declared inside a function (or a lambda) that has a
    destructor. platform/rtl/ScopeExit.h has the helpers: TValueScope or TFlagScope for a value
    put back, TScopeExit for a cleanup that cannot throw, TScopeFinally for one that may (it runs
    users' handlers) and TUpdateScope for a BeginUpdate/EndUpdate bracket;
(b) no `catch (...)` that swallows (its block has no `throw;`) outside the named places below;
(c) no source file over MAX_LINES lines;
(d) no cast to the editor control class (TCustomViziVoduEdit, TViziVoduEdit) in the folders of
    EDITOR_HOOK_FOLDERS: the tables reach the editor through its hooks (styles/VDEditorHooks.h),
    which the editor control answers, so that they build and run against any editor.

Prints "file:line: reason" for each offence and exits 1 on any. The sources are read as text:
comments, string and character literals and preprocessor lines are blanked first, then braces
tell namespaces, classes and code apart.
"""
import bisect
import os
import re
import subprocess
import sys

FOLDERS = ("platform", "ecg", "app", "raster", "controls", "vizivodu", "tools", "tests", "bench",
           "fuzz")
MAX_LINES = 1000

# (file, enclosing function): why swallowing every exception is right there.
SWALLOWING_CATCHES = {
    ("platform/rtl/ScopeExit.h", "rtl::detail::FinishScope"):
        "a scope's cleanup failing while another exception unwinds: the first one is reported, "
        "a second would end the program",
    ("platform/ui/Application.cpp", "ui::qt::CallSafely"):
        "the top level of an event's handler: the error goes to Application->HandleException",
    ("platform/ui/Thread.cpp", "ui::RunPending"):
        "a synchronized call on the user-interface thread: the failure is handed to the waiting "
        "thread, which reports it",
    ("raster/Raster.cpp", "raster::TCustomBitmap32::DestroyStorage"):
        "run by the destructor: the storage is freed also when a change handler fails",
    ("vizivodu/printing/PtVDData_Draw.cpp", "vizivodu::TCustomPrintableVDData::DrawPage"):
        "closing the page after a drawing error, which is then rethrown: the first error is "
        "the one reported",
    ("vizivodu/base/VDWinGrIn.cpp", "vizivodu::TVDWinGraphicInterface::FillRectAlpha"):
        "a translucent fill that cannot blend (no memory for a tile) is filled opaque instead",
    ("vizivodu/editing/control/ViziVoduEdit_CustomCaret.cpp",
     "vizivodu::TCustomViziVoduEdit::DrawCustomCaret"):
        "the user's caret-measuring handler runs at each tick of the caret timer: failing, it "
        "shows no custom caret rather than an error box at each tick",
    ("vizivodu/editing/control/ViziVoduEdit_CustomCaret.cpp",
     "vizivodu::TCustomViziVoduEdit::PaintCustomCaret"):
        "the user's caret-drawing handler runs at every paint: failing, it shows no custom "
        "caret rather than an error box at each paint",
}

# Folders whose code reaches the editor control only through the editor's hooks.
EDITOR_HOOK_FOLDERS = ("vizivodu/tables/",)
EDITOR_CAST = re.compile(r'\b(?:(?:dynamic|static|reinterpret|const)_cast|'
                         r'(?:dynamic|static|reinterpret|const)_pointer_cast)\s*<\s*(?:const\s+)?'
                         r'(?:\w+\s*::\s*)*T(?:Custom)?ViziVoduEdit\b')

LEXEME = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'
                    r"'(?:\\.|[^'\\\n])*'", re.S)
PREPROCESSOR = re.compile(r'^[ \t]*#(?:[^\n]*\\\n)*[^\n]*', re.M)
BRACE_OR_END = re.compile(r'[{};]')
LABEL = re.compile(r'^\s*(?:(?:public|protected|private)\s*:(?!:)\s*)+')
TEMPLATE_PREFIX = re.compile(r'^\s*template\s*<')
CLASS_HEAD = re.compile(r'^\s*(?:typedef\s+)?(class|struct|union)\b\s*'
                        r'(?:alignas\s*\([^)]*\)\s*|\[\[[^\]]*\]\]\s*)*(\w+)?([^()]*)$', re.S)
NAMESPACE_HEAD = re.compile(r'\s*(?:inline\s+)?(?:namespace\s*([\w:]*)|extern\s*")')
ENUM_HEAD = re.compile(r'\s*(?:typedef\s+)?enum\b')
KEYWORD = re.compile(r'\b(?:class|struct|union|enum|namespace)\b')
CATCH_ALL = re.compile(r'\bcatch\s*\(\s*\.\.\.\s*\)\s*\{')
RETHROW = re.compile(r'\bthrow\s*;')
CALLED = re.compile(r'((?:\w+\s*::\s*)*~?\w+)\s*\(')
NOT_NAMES = {"decltype", "alignas", "alignof", "sizeof", "noexcept", "requires", "__attribute__"}


def blank(match):
    """The lexeme as blanks, its line ends kept, so offsets and line numbers stay."""
    text = match.group(0)
    if text.startswith('"') or text.startswith("'") or text.startswith('R"'):
        return text[0] + re.sub(r'[^\n]', ' ', text[1:-1]) + text[-1]
    return re.sub(r'[^\n]', ' ', text)


def strip_template(head):
    """The head without a leading template<...> parameter list."""
    if not TEMPLATE_PREFIX.match(head):
        return head
    depth = 0
    for i in range(head.index('<'), len(head)):
        depth += {'<': 1, '>': -1}.get(head[i], 0)
        if depth == 0:
            return head[i + 1:]
    return head


def function_name(head):
    """The name a function definition's head declares ('?' when none shows)."""
    head = strip_template(head)
    while True:
        shorter = re.sub(r'<[^<>]*>', '', head)
        if shorter == head:
            break
        head = shorter
    for match in CALLED.finditer(head):
        name = re.sub(r'\s+', '', match.group(1))
        if name.split('::')[-1] not in NOT_NAMES:
            return name
    return '?'


class Scope:
    """A pair of braces: a namespace, a class, an enum or code (a function body, a lambda's, a
    block or an initializer)."""

    def __init__(self, kind, name, start, head_start, parent):
        self.kind = kind
        self.name = name
        self.start = start  # offset of its '{'
        self.head_start = head_start  # offset of what stands before it
        self.parent = parent
        self.in_code = parent is not None and (parent.kind == 'code' or parent.in_code)
        self.function = None  # for code: the function around it, qualified
        if kind == 'code':
            if parent is not None and parent.kind == 'code':
                self.function = parent.function
            else:
                self.function = self.qualify(name)

    def qualify(self, name):
        outer, scope = [], self.parent
        while scope is not None:
            if scope.kind in ('namespace', 'class') and scope.name:
                outer.append(scope.name)
            scope = scope.parent
        return '::'.join(list(reversed(outer)) + [name])


def classify(head, in_code):
    """The kind of the braces that follow head, and their name: a namespace's, a class's, or
    for a function's body (code not inside code) the function's."""
    if in_code and not KEYWORD.search(head):
        return 'code', ''
    head = LABEL.sub('', head)
    bare = strip_template(head)
    match = NAMESPACE_HEAD.match(bare)
    if match:
        return 'namespace', match.group(1) or ''
    if ENUM_HEAD.match(bare):
        return 'enum', ''
    match = CLASS_HEAD.match(bare)
    if match:
        return 'class', match.group(2) or ''
    return 'code', '' if in_code else function_name(head)


def check_file(path, problems, seen_catches):
    first = len(problems)
    with open(path, encoding='utf-8', errors='replace') as f:
        source = f.read()
    line_count = source.count('\n') + (0 if source.endswith('\n') or not source else 1)
    if line_count > MAX_LINES:
        problems.append(f"{path}:{MAX_LINES + 1}: {line_count} lines, over {MAX_LINES}: split "
                        "the unit by role")
    text = PREPROCESSOR.sub(blank, LEXEME.sub(blank, source))
    line_starts = [0] + [m.end() for m in re.finditer('\n', text)]

    def line_of(offset):
        return bisect.bisect_right(line_starts, offset)

    stack = []
    closing = {}  # offset of '{' -> offset of its '}'
    function_at = {}  # offset of '{' -> the function around it
    head_start = 0
    for match in BRACE_OR_END.finditer(text):
        at, char = match.start(), match.group(0)
        if char == '{':
            parent = stack[-1] if stack else None
            kind, name = classify(text[head_start:at], parent is not None and
                                  (parent.kind == 'code' or parent.in_code))
            scope = Scope(kind, name, at, head_start, parent)
            stack.append(scope)
            function_at[at] = scope.function
        elif char == '}' and stack:
            scope = stack.pop()
            closing[scope.start] = at
            if (scope.kind == 'class' and scope.in_code and scope.name and
                    re.search(r'~\s*' + scope.name + r'\s*\(', text[scope.start:at])):
                start = scope.head_start + len(text[scope.head_start:scope.start]) - \
                    len(text[scope.head_start:scope.start].lstrip())
                problems.append(
                    f"{path}:{line_of(start)}: local restore struct {scope.name}: use a "
                    "scope helper of platform/rtl/ScopeExit.h (TValueScope, TFlagScope, "
                    "TScopeExit, TScopeFinally)")
        head_start = at + 1

    for match in CATCH_ALL.finditer(text):
        brace = match.end() - 1
        block = text[brace:closing.get(brace, len(text))]
        if RETHROW.search(block):
            continue
        function = function_at.get(brace) or '?'
        key = (path, function)
        if key in SWALLOWING_CATCHES:
            seen_catches.add(key)
            continue
        problems.append(f"{path}:{line_of(match.start())}: catch (...) in {function} swallows "
                        "the error (no throw;): rethrow it, or name the place with its reason "
                        "in scripts/check-idioms.py")
    if path.startswith(EDITOR_HOOK_FOLDERS):
        for match in EDITOR_CAST.finditer(text):
            problems.append(f"{path}:{line_of(match.start())}: cast to the editor control: reach "
                            "the editor through its hooks (GetEditorHooks(), EditorControl())")
    problems[first:] = sorted(problems[first:], key=lambda p: int(p.split(':')[1]))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    os.chdir(root)
    files = subprocess.run(
        ['git', 'ls-files', '--cached', '--others', '--exclude-standard', '--', '*.h', '*.cpp'],
        check=True, capture_output=True, text=True).stdout.split('\n')
    problems, seen_catches = [], set()
    for path in sorted(files):
        if path.split('/')[0] in FOLDERS and os.path.isfile(path):
            check_file(path, problems, seen_catches)
    for path, function in sorted(set(SWALLOWING_CATCHES) - seen_catches):
        problems.append(f"{path}: no swallowing catch (...) in {function} any more: remove it "
                        "from SWALLOWING_CATCHES in scripts/check-idioms.py")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
