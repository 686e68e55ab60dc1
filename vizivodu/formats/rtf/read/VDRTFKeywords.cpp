// The RTF keyword table (sorted and hashed by the compiler) and the dispatch of a control word
// by its kind.
#include "vizivodu/formats/rtf/read/VDRTFKeywords.h"

#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace vizivodu {

namespace {

constexpr bool F = false, T = true;
// One-letter aliases keep a table row on one line; they stay inside this unnamed namespace, so
// they clash with nothing elsewhere.
constexpr auto C = rtf_kwd_Char, W = rtf_kwd_WideChar, D = rtf_kwd_Dest, P = rtf_kwd_Prop,
               S = rtf_kwd_Spec;
// What a property word changes, which decides in DispatchKeyword whether pending text is flushed
// first. The fourth value, rtf_af_BothProp, has no alias because only \s uses it.
constexpr auto N = rtf_af_None, CP = rtf_af_CharProp, PP = rtf_af_ParaProp;

// keyword, DefValue, UseDef, kind, Idx, AffectTo
constexpr TVDRTFsymbol KeywordTable[] = {
    // characters
    {"par", 0, F, C, 10, N},
    {"sect", 1, F, C, 10, N}, // a paragraph end that also ends a section (DefValue 1)
    {"\n", 0, F, C, 10, N},
    {"\r", 0, F, C, 10, N},
    {"line", 0, F, C, 13, N},
    {"tab", 0, F, C, 9, N},
    {"~", 0, F, C, 160, N},
    {"{", 0, F, C, '{', N},
    {"}", 0, F, C, '}', N},
    {"\\", 0, F, C, '\\', N},
    // wide characters
    {"bullet", 8226, T, W, 149, N},
    {"ldblquote", 8220, T, W, 147, N},
    {"rdblquote", 8221, T, W, 148, N},
    {"lquote", 8216, T, W, 145, N},
    {"rquote", 8217, T, W, 146, N},
    {"endash", 8211, T, W, 150, N},
    {"emdash", 8212, T, W, 151, N},
    {"emspace", 8195, T, W, 32, N},
    {"enspace", 8194, T, W, 32, N},
    {"qmspace", 8197, T, W, 32, N},
    {"-", 173, T, W, 173, N},
    {"_", 8209, T, W, 45, N},
    {"zwnj", 8204, T, W, 0, N},
    {"zwj", 8205, T, W, 0, N},
    // special controls
    {"bin", 0, F, S, 0, N},
    {"'", 0, F, S, 1, N},
    {"*", 0, F, S, 2, N},
    // destinations
    {"shppict", 0, F, D, 1, N},
    {"nonshppict", 0, F, D, 2, N},
    {"pict", 0, F, D, 3, N},
    {"nonesttables", 0, F, D, 4, N},
    {"buptim", 0, F, D, 4, N},
    {"comment", 0, F, D, 4, N},
    {"creatim", 0, F, D, 4, N},
    {"ftncn", 0, F, D, 4, N},
    {"ftnsep", 0, F, D, 4, N},
    {"ftnsepc", 0, F, D, 4, N},
    {"keywords", 0, F, D, 4, N},
    {"operator", 0, F, D, 4, N},
    {"printim", 0, F, D, 4, N},
    {"private1", 0, F, D, 4, N},
    {"revtim", 0, F, D, 4, N},
    {"rxe", 0, F, D, 4, N},
    {"subject", 0, F, D, 4, N},
    {"tc", 0, F, D, 4, N},
    {"pntext", 0, F, D, 4, N},
    {"listtext", 0, F, D, 4, N},
    {"fonttbl", 0, F, D, 5, N},
    {"stylesheet", 0, F, D, 6, N},
    {"colortbl", 0, F, D, 7, N},
    {"bkmkstart", 0, F, D, 12, N},
    {"info", 0, F, D, 13, N},
    {"author", 0, F, D, 14, N},
    {"title", 0, F, D, 15, N},
    {"doccomm", 0, F, D, 16, N},
    {"field", 0, F, D, 17, N},
    {"fldinst", 0, F, D, 18, N},
    {"fldrslt", 0, F, D, 19, N},
    {"nesttableprops", 0, F, D, 20, N},
    {"header", 0, F, D, 21, N},
    {"footer", 0, F, D, 22, N},
    {"headerl", 0, F, D, 23, N},
    {"footerl", 0, F, D, 24, N},
    {"headerr", 0, F, D, 25, N},
    {"footerr", 0, F, D, 26, N},
    {"headerf", 0, F, D, 27, N},
    {"footerf", 0, F, D, 28, N},
    {"footnote", 0, F, D, 29, N},
    {"pntxta", 0, F, D, 30, N},
    {"pntxtb", 0, F, D, 31, N},
    {"pn", 0, F, D, 32, N},
    {"listtable", 0, F, D, 34, N},
    {"list", 0, F, D, 35, N},
    {"listname", 0, F, D, 36, N},
    {"listlevel", 0, F, D, 37, N},
    {"leveltext", 0, F, D, 38, N},
    {"levelnumbers", 0, F, D, 39, N},
    {"listoverridetable", 0, F, D, 40, N},
    {"listoverride", 0, F, D, 41, N},
    {"lfolevel", 0, F, D, 42, N},
    {"object", 0, F, D, 43, N},
    {"objdata", 0, F, D, 44, N},
    {"result", 0, F, D, 45, N},
    {"upr", 0, F, D, 46, N},
    {"ud", 0, F, D, 47, N},
    // character properties
    {"b", 1, F, P, 0, CP},
    {"i", 1, F, P, 1, CP},
    {"strike", 1, F, P, 2, CP},
    {"ul", 1, F, P, 3, CP},
    {"ulnone", 0, T, P, 3, CP},
    {"uld", 3, F, P, 4, CP},
    {"uldash", 5, F, P, 4, CP},
    {"uldashd", 9, F, P, 4, CP},
    {"uldashdd", 11, F, P, 4, CP},
    {"uldb", 2, F, P, 4, CP},
    {"ulldash", 7, F, P, 4, CP},
    {"ulth", 1, F, P, 4, CP},
    {"ulthd", 4, F, P, 4, CP},
    {"ulthdash", 6, F, P, 4, CP},
    {"ulthdashd", 10, F, P, 4, CP},
    {"ulthdashdd", 12, F, P, 4, CP},
    {"ulthldash", 8, F, P, 4, CP},
    {"ulc", 0, F, P, 5, CP},
    {"ltrch", 1, T, P, 6, CP},
    {"rtlch", 2, T, P, 6, CP},
    {"charscalex", 100, F, P, 7, CP},
    {"expndtw", 0, F, P, 8, CP},
    {"sub", 1, T, P, 9, CP},
    {"super", 2, T, P, 9, CP},
    {"nosupersub", 0, T, P, 9, CP},
    {"up", 6, F, P, 10, CP},
    {"dn", 6, F, P, 11, CP},
    {"caps", 1, F, P, 12, CP},
    // Small capitals and wavy underlines, which the text styles cannot hold, as the nearest
    // they can: capitals and the underline of that weight.
    {"scaps", 1, F, P, 12, CP},
    {"ulwave", 1, F, P, 3, CP},
    {"ulhwave", 1, F, P, 4, CP},
    {"ululdbwave", 2, F, P, 4, CP},
    {"fs", 24, F, P, 13, CP},
    {"cf", 0, F, P, 14, CP},
    {"chcbpat", 0, F, P, 15, CP},
    {"highlight", 0, F, P, 16, CP},
    {"lang", 0, F, P, 17, CP},
    {"deflang", 0, F, P, 18, N},
    // paragraph, section and document properties
    {"sl", 240, F, P, 19, PP},
    {"slmult", 1, F, P, 20, PP},
    {"pagebb", 1, F, P, 21, PP},
    {"li", 0, F, P, 22, PP},
    {"ri", 0, F, P, 23, PP},
    {"fi", 0, F, P, 24, PP},
    {"cols", 1, F, P, 25, N},
    {"pgnx", 0, F, P, 26, N},
    {"pgny", 0, F, P, 27, N},
    {"headery", 720, F, P, 28, N},
    {"footery", 720, F, P, 29, N},
    {"widowctrl", 1, F, P, 30, N},
    {"titlepg", 1, F, P, 31, N},
    {"paperw", 12240, F, P, 32, N},
    {"paperh", 15840, F, P, 33, N},
    {"margl", 1800, F, P, 34, N},
    {"margr", 1800, F, P, 35, N},
    {"margt", 1440, F, P, 36, N},
    {"margb", 1440, F, P, 37, N},
    {"pgnstart", 1, F, P, 38, N},
    {"sbknone", 0, T, P, 39, N},
    {"sbkcol", 1, T, P, 39, N},
    {"sbkeven", 2, T, P, 39, N},
    {"sbkodd", 3, T, P, 39, N},
    {"sbkpage", 4, T, P, 39, N},
    {"pgndec", 0, T, P, 40, N},
    {"pgnucrm", 1, T, P, 40, N},
    {"pgnlcrm", 2, T, P, 40, N},
    {"pgnucltr", 3, T, P, 40, N},
    {"pgnlcltr", 4, T, P, 40, N},
    {"facingp", 1, T, P, 41, N},
    {"margmirror", 1, T, P, 42, N},
    {"landscape", 1, T, P, 43, N},
    {"viewscale", 100, F, P, 44, N},
    {"viewzk", 0, F, P, 45, N},
    {"qc", 2, T, P, 46, PP},
    {"ql", 0, T, P, 46, PP},
    {"qr", 1, T, P, 46, PP},
    {"qj", 3, T, P, 46, PP},
    {"qd", 4, T, P, 46, PP},
    {"ltrpar", 1, T, P, 47, PP},
    {"rtlpar", 2, T, P, 47, PP},
    {"pard", 0, F, P, 48, PP},
    {"plain", 0, F, P, 49, CP},
    {"sectd", 0, F, P, 50, N},
    {"f", 0, F, P, 51, CP},
    {"af", 0, F, P, 52, CP},
    {"afs", 24, F, P, 209, CP},
    {"ab", 1, F, P, 210, CP},
    {"ai", 1, F, P, 211, CP},
    {"deff", 0, F, P, 53, N},
    {"sb", 0, F, P, 54, PP},
    {"sa", 0, F, P, 55, PP},
    {"chbrdr", 0, T, P, 56, N},
    {"brdrnone", 0, T, P, 57, PP},
    {"brdrs", 1, T, P, 57, PP},
    {"brdrth", 2, T, P, 57, PP},
    {"brdrsh", 3, T, P, 57, PP},
    {"brdrdb", 4, T, P, 57, PP},
    {"brdrdot", 5, T, P, 57, PP},
    {"brdrdash", 6, T, P, 57, PP},
    {"brdrhair", 7, T, P, 57, PP},
    {"brdrdashsm", 8, T, P, 57, PP},
    {"brdrdashd", 9, T, P, 57, PP},
    {"brdrdashdd", 10, T, P, 57, PP},
    {"brdrtriple", 11, T, P, 57, PP},
    {"brdrtnthsg", 12, T, P, 57, PP},
    {"brdrthtnsg", 13, T, P, 57, PP},
    {"brdrtnthtnsg", 14, T, P, 57, PP},
    {"brdrtnthmg", 15, T, P, 57, PP},
    {"brdrthtnmg", 16, T, P, 57, PP},
    {"brdrtnthtnmg", 17, T, P, 57, PP},
    {"brdrtnthlg", 18, T, P, 57, PP},
    {"brdrthtnlg", 19, T, P, 57, PP},
    {"brdrtnthtnlg", 20, T, P, 57, PP},
    {"brdrwavy", 21, T, P, 57, PP},
    {"brdrwavydb", 22, T, P, 57, PP},
    {"brdrdashdotstr", 23, T, P, 57, PP},
    {"brdremboss", 24, T, P, 57, PP},
    {"brdrengrave", 25, T, P, 57, PP},
    {"brdrinset", 26, T, P, 57, PP},
    {"brdroutset", 27, T, P, 57, PP},
    {"brdrl", 0, T, P, 58, PP},
    {"brdrt", 1, T, P, 58, PP},
    {"brdrr", 2, T, P, 58, PP},
    {"brdrb", 3, T, P, 58, PP},
    {"box", 4, T, P, 58, PP}, // the four sides at once
    {"brdrw", 1, F, P, 59, PP},
    {"brdrcf", 0, F, P, 60, PP},
    {"brsp", 0, F, P, 61, PP},
    {"cbpat", 0, F, P, 62, PP},
    {"cfpat", 0, F, P, 63, PP},
    {"shading", 0, F, P, 64, PP},
    {"outlinelevel", -1, F, P, 65, PP},
    {"ansicpg", 0, F, P, 66, N},
    {"u", 0, F, P, 67, N},
    {"uc", 1, F, P, 68, CP},
    {"page", 0, F, P, 69, N},
    {"v", 1, F, P, 70, CP},
    {"keep", 1, F, P, 71, PP},
    {"keepn", 1, F, P, 72, PP},
    {"nowidctlpar", 2, T, P, 73, PP},
    {"widctlpar", 1, T, P, 73, PP},
    {"tx", 0, F, P, 74, PP},
    {"tqr", 1, T, P, 75, PP},
    {"tqc", 2, T, P, 75, PP},
    {"tqdec", 3, T, P, 75, PP},
    {"tldot", 1, T, P, 76, PP},
    {"tlhyph", 3, T, P, 76, PP},
    {"tlul", 4, T, P, 76, PP},
    {"tlth", 4, T, P, 76, PP},
    {"tleq", 5, T, P, 76, PP},
    {"tlmdot", 2, T, P, 76, PP},
    {"jclisttab", 0, F, P, 77, PP},
    // colour and font tables
    {"red", 0, F, P, 78, N},
    {"green", 0, F, P, 79, N},
    {"blue", 0, F, P, 80, N},
    {"fnil", 0, T, P, 81, N},
    {"froman", 1, T, P, 81, N},
    {"fswiss", 2, T, P, 81, N},
    {"fmodern", 3, T, P, 81, N},
    {"fscript", 4, T, P, 81, N},
    {"fdecor", 5, T, P, 81, N},
    {"ftech", 6, T, P, 81, N},
    {"fbidi", 7, T, P, 81, N},
    {"fcharset", 0, F, P, 82, CP},
    // style sheet
    {"s", 0, F, P, 83, rtf_af_BothProp}, // in the body, the style's formatting
    {"cs", 0, F, P, 84, N},
    {"ts", 0, F, P, 85, N},
    {"ds", 0, F, P, 86, N},
    {"sbasedon", 0, F, P, 87, N},
    {"slink", 0, F, P, 88, N},
    {"snext", 0, F, P, 89, N},
    {"additive", 0, F, P, 90, N},
    {"shidden", 0, F, P, 91, N},
    {"sqformat", 0, F, P, 92, N},
    // pictures and objects
    {"picw", 0, F, P, 93, N},
    {"pich", 0, F, P, 94, N},
    {"picscalex", 100, F, P, 95, N},
    {"picscaley", 100, F, P, 96, N},
    {"picwgoal", 0, F, P, 97, N},
    {"pichgoal", 0, F, P, 98, N},
    {"wbmwidthbytes", 0, F, P, 99, N},
    {"wbmbitspixel", 1, F, P, 100, N},
    {"wbmplanes", 1, F, P, 101, N},
    {"emfblip", 0, T, P, 102, N},
    {"pngblip", 1, T, P, 102, N},
    {"jpegblip", 2, T, P, 102, N},
    {"macpict", 3, T, P, 102, N},
    {"pmmetafile", 4, T, P, 102, N},
    {"dibitmap", 6, T, P, 102, N},
    {"wbitmap", 7, T, P, 102, N},
    {"wmetafile", 1, F, P, 103, N},
    {"picbmp", 1, F, P, 104, N},
    {"objemb", 0, T, P, 105, N},
    {"objlink", 1, T, P, 105, N},
    {"objautlink", 2, T, P, 105, N},
    {"objsub", 3, T, P, 105, N},
    {"objpub", 4, T, P, 105, N},
    {"objicemb", 5, T, P, 105, N},
    {"objhtml", 6, T, P, 105, N},
    {"objocx", 7, T, P, 105, N},
    {"objw", 0, F, P, 106, N},
    {"objh", 0, F, P, 107, N},
    // old-style numbering
    {"pnlvl", 1, F, P, 108, N},
    {"pnlvlblt", 11, T, P, 108, N},
    {"pnlvlbody", 10, T, P, 108, N},
    {"pnhang", 1, F, P, 109, N},
    {"pndec", 1, T, P, 110, N},
    {"pnucltr", 3, T, P, 110, N},
    {"pnucrm", 5, T, P, 110, N},
    {"pnlcltr", 2, T, P, 110, N},
    {"pnlcrm", 4, T, P, 110, N},
    {"pnb", 1, F, P, 111, N},
    {"pni", 1, F, P, 112, N},
    {"pnuldash", 1, F, P, 113, N},
    {"pnuldashd", 1, F, P, 113, N},
    {"pnuldashdd", 1, F, P, 113, N},
    {"pnulhair", 1, F, P, 113, N},
    {"pnulth", 1, F, P, 113, N},
    {"pnulwave", 1, F, P, 113, N},
    {"pnul", 1, F, P, 113, N},
    {"pnuld", 1, F, P, 113, N},
    {"pnuldb", 1, F, P, 113, N},
    {"pnulw", 1, F, P, 113, N},
    {"pnulnone", 0, T, P, 113, N},
    {"pnstrike", 1, F, P, 114, N},
    {"pncf", 0, F, P, 115, N},
    {"pnf", 0, F, P, 116, N},
    {"pnfs", 0, F, P, 117, N},
    {"pnindent", 0, F, P, 118, N},
    {"pnsp", 0, F, P, 119, N},
    {"pnqc", 2, T, P, 120, N},
    {"pnql", 0, T, P, 120, N},
    {"pnqr", 1, T, P, 120, N},
    {"pnstart", 1, F, P, 121, N},
    {"pnseclvl", 1, F, P, 122, N},
    // lists
    {"listid", 0, F, P, 123, N},
    {"listsimple", 1, F, P, 125, N},
    {"levelstartat", 1, F, P, 127, N},
    {"levelnfc", 0, F, P, 128, N},
    {"leveljc", 0, F, P, 129, N},
    {"levelold", 1, F, P, 130, N},
    {"levelindent", 0, F, P, 131, N},
    {"levelspace", 0, F, P, 132, N},
    {"levelfollow", 0, F, P, 133, N},
    {"levellegal", 1, F, P, 134, N},
    {"levelnorestart", 1, F, P, 135, N},
    {"listoverridecount", 0, F, P, 136, N},
    {"ls", 1, F, P, 137, PP},
    {"listoverridestartat", 1, F, P, 138, N},
    {"ilvl", 1, F, P, 139, PP},
    // notes
    {"ftnalt", 0, F, P, 140, N},
    {"chftn", 0, F, P, 141, N},
    {"ftnrstcont", 0, T, P, 142, N},
    {"ftnrestart", 0, T, P, 142, N},
    {"ftnrstpg", 1, T, P, 142, N},
    {"htmautsp", 1, T, P, 212, N},
    // tables
    {"row", 0, T, P, 143, N},
    {"nestrow", 1, T, P, 143, N},
    {"cell", 0, T, P, 144, N},
    {"nestcell", 1, T, P, 144, N},
    {"intbl", 0, F, P, 145, N},
    {"itap", 1, F, P, 146, N},
    {"lastrow", 0, T, P, 147, N},
    {"trowd", 0, F, P, 148, N},
    {"trql", 0, T, P, 149, N},
    {"trqr", 1, T, P, 149, N},
    {"trqc", 2, T, P, 149, N},
    {"trgaph", 0, F, P, 150, N},
    {"trleft", 0, F, P, 151, N},
    {"trrh", 0, F, P, 152, N},
    {"trhdr", 1, F, P, 153, N},
    {"trpaddl", 0, F, P, 154, N},
    {"trpaddr", 0, F, P, 155, N},
    {"trpaddt", 0, F, P, 156, N},
    {"trpaddb", 0, F, P, 157, N},
    {"trpaddfl", 0, F, P, 158, N},
    {"trpaddfr", 0, F, P, 159, N},
    {"trpaddft", 0, F, P, 160, N},
    {"trpaddfb", 0, F, P, 161, N},
    {"trspdl", 0, F, P, 162, N},
    {"trspdr", 0, F, P, 163, N},
    {"trspdt", 0, F, P, 164, N},
    {"trspdb", 0, F, P, 165, N},
    {"trspdfl", 0, F, P, 166, N},
    {"trspdfr", 0, F, P, 167, N},
    {"trspdft", 0, F, P, 168, N},
    {"trspdfb", 0, F, P, 169, N},
    {"trwWidth", 0, F, P, 170, N},
    {"trftsWidth", 0, F, P, 171, N},
    {"trkeep", 0, F, P, 172, N},
    {"clvmrg", 2, T, P, 173, N},
    {"clvmgf", 1, T, P, 173, N},
    {"clmrg", 2, T, P, 174, N},
    {"clmgf", 1, T, P, 174, N},
    {"cltxtbrl", 1, T, P, 175, N},
    {"cltxbtlr", 2, T, P, 175, N},
    {"clwWidth", 0, F, P, 176, N},
    {"clftsWidth", 0, F, P, 177, N},
    {"clcbpat", 0, F, P, 178, N},
    {"clcbpatraw", 0, F, P, 178, N},
    {"clcfpat", 0, F, P, 179, N},
    {"clshdng", 0, F, P, 180, N},
    {"clvertalt", 0, T, P, 181, N},
    {"clvertalc", 2, T, P, 181, N},
    {"clvertalb", 1, T, P, 181, N},
    {"cellx", 0, F, P, 182, N},
    {"trbrdrl", 0, T, P, 183, PP},
    {"trbrdrt", 1, T, P, 183, PP},
    {"trbrdrr", 2, T, P, 183, PP},
    {"trbrdrb", 3, T, P, 183, PP},
    {"trbrdrh", 0, T, P, 184, PP},
    {"trbrdrv", 0, T, P, 184, PP},
    {"clbrdrl", 0, T, P, 185, PP},
    {"clbrdrt", 1, T, P, 185, PP},
    {"clbrdrr", 2, T, P, 185, PP},
    {"clbrdrb", 3, T, P, 185, PP},
    {"absnoovrlp", 0, F, P, 186, PP},
    {"vizivoducbw", 0, F, P, 188, N},
    {"vizivoducbh", 0, F, P, 189, N},
    {"vizivodutbw", 0, F, P, 190, N},
    {"vizivoducbwtw", 0, F, P, 191, N},
    {"vizivoducbhtw", 0, F, P, 192, N},
    {"vizivodutbwtw", 0, F, P, 193, N},
    // A cell's own padding: Word (and LibreOffice after it) writes the left padding as \clpadt
    // and the top one as \clpadl.
    {"clpadl", 0, F, P, 194, N},
    {"clpadt", 0, F, P, 195, N},
    {"clpadr", 0, F, P, 196, N},
    {"clpadb", 0, F, P, 197, N},
    {"clpadfl", 0, F, P, 198, N},
    {"clpadft", 0, F, P, 199, N},
    {"clpadfr", 0, F, P, 200, N},
    {"clpadfb", 0, F, P, 201, N},
    // A section's own page, which LibreOffice gives beside the document's (its top margin
    // holds the header's height there).
    {"pgwsxn", 0, F, P, 202, N},
    {"pghsxn", 0, F, P, 203, N},
    {"marglsxn", 0, F, P, 204, N},
    {"margrsxn", 0, F, P, 205, N},
    {"margtsxn", 0, F, P, 206, N},
    {"margbsxn", 0, F, P, 207, N},
    {"lndscpsxn", 1, T, P, 208, N},
};

// The handler index of \u.
constexpr uint8_t UnicodeCharIdx = 67;
// \ltrpar and \rtlpar.
constexpr uint8_t ParaDirectionIdx = 47;

// 32-bit FNV-1a: each byte is XORed in, then the sum is multiplied by the prime. The arithmetic is
// unsigned, so overflow wraps, as a constant expression requires. MakeKeywordIndex and Find must
// both use this function, or a stored word would be sought from the wrong slot.
constexpr uint32_t KeywordHash(std::string_view keyword) {
    uint32_t h = 2166136261u;
    for (char c : keyword) {
        // The cast makes the hash the same whether the platform's char is signed or not.
        h = (h ^ uint8_t(c)) * 16777619u;
    }
    return h;
}

// The sorted table with each word's length, and an open-addressed hash of it, all made by the
// compiler: every control word of a file is looked up, and one hash and one comparison of
// bytes of a known length cost less than a binary search's nine comparisons.
struct TKeywordIndex {
    // Taken from the table itself, so adding a row resizes the arrays below without another edit.
    static constexpr size_t Count = std::size(KeywordTable);
    // Being a power of two lets & (SlotCount - 1) stand for the remainder: a probe at slot 1023
    // goes on at (1023 + 1) & 1023 = 0.
    static constexpr size_t SlotCount = 1024; // a power of two, over twice the table
    // Guarantees free slots, and a free slot is what ends the probe loops. The table may grow to
    // 511 words; with 512 the product is 1024 and the build stops here until SlotCount is doubled.
    static_assert(Count * 2 < SlotCount);
    // In keyword order. Slots and Symbols hold positions in this array, so its order must not
    // change once they are filled.
    std::array<TVDRTFsymbol, Count> Entries{};
    // Parallel to Entries. One byte is enough for the table's words, which are far shorter than
    // 256 characters.
    std::array<uint8_t, Count> Lengths{};
    // Position in Entries, or -1 for a free slot. The size check above keeps positions well within
    // int16_t.
    std::array<int16_t, SlotCount> Slots{};
    // The control symbols (\' above all), found by their byte.
    std::array<int16_t, 128> Symbols{};

    const TVDRTFsymbol *Find(std::string_view keyword) const {
        if (keyword.size() == 1) {
            // Unsigned, so that a byte from 128 up fails the size test on the next line instead of
            // becoming a negative index.
            const uint8_t c = uint8_t(keyword[0]);
            return c < Symbols.size() && Symbols[c] >= 0 ? &Entries[size_t(Symbols[c])] : nullptr;
        }
        // Linear probing from the word's home slot, wrapping at the end. The loop has no limit of
        // its own: it ends at a match or at a free slot, which the static_assert guarantees.
        for (size_t slot = KeywordHash(keyword) & (SlotCount - 1);;
             slot = (slot + 1) & (SlotCount - 1)) {
            const int16_t i = Slots[slot];
            // Words are only ever added, so a free slot on the path proves that the word was not
            // stored further on.
            if (i < 0) {
                return nullptr;
            }
            // The length is compared first: it rejects most words that merely share a slot, and it
            // keeps SameBytes from reading past the end of a shorter table word.
            if (Lengths[size_t(i)] == keyword.size() &&
                SameBytes(Entries[size_t(i)].Keyword, keyword)) {
                return &Entries[size_t(i)];
            }
        }
    }
    // Words are a few bytes long: a loop costs less than a call of memcmp.
    static bool SameBytes(const char *word, std::string_view keyword) {
        // Relies on the caller having matched the lengths; the terminator of word is not looked
        // for.
        for (size_t i = 0; i < keyword.size(); ++i) {
            if (word[i] != keyword[i]) {
                return false;
            }
        }
        return true;
    }
};

// Runs in the compiler when Keywords is initialised. The sort has to come before the loop, because
// the loop records positions in the sorted array. Each word should stand in the table once: of two
// equal long words the lookup would find the earlier entry, of two equal one-byte words the later.
constexpr TKeywordIndex MakeKeywordIndex() {
    TKeywordIndex index;
    std::copy(std::begin(KeywordTable), std::end(KeywordTable), index.Entries.begin());
    std::sort(index.Entries.begin(), index.Entries.end(),
              [](const TVDRTFsymbol &a, const TVDRTFsymbol &b) {
                  // Views compare the characters, where the bare pointers would compare addresses.
                  // Bytes order as unsigned values and a prefix comes before the longer word, so
                  // \b stands before \bin and the control symbol for a line feed (byte 10) stands
                  // first of all.
                  return std::string_view(a.Keyword) < std::string_view(b.Keyword);
              });
    // Free has to be -1 and not the 0 of the default initialiser, since 0 is the position of the
    // first entry.
    index.Slots.fill(-1);
    index.Symbols.fill(-1);
    for (size_t i = 0; i < index.Entries.size(); ++i) {
        const std::string_view word = index.Entries[i].Keyword;
        // Measured once here, so a lookup never has to search for a terminator.
        index.Lengths[i] = uint8_t(word.size());
        if (word.size() == 1) {
            // Indexed by the byte itself. A one-byte word from 128 up would lie outside the array
            // and fail the build, as this is evaluated in a constant expression.
            index.Symbols[uint8_t(word[0])] = int16_t(i);
        }
        // One-byte words get a slot as well, though Find does not seek them here.
        size_t slot = KeywordHash(word) & (TKeywordIndex::SlotCount - 1);
        // Steps exactly as Find does; were the two to differ, a word displaced by a collision
        // would no longer be found.
        while (index.Slots[slot] >= 0) {
            slot = (slot + 1) & (TKeywordIndex::SlotCount - 1);
        }
        index.Slots[slot] = int16_t(i);
    }
    return index;
}

// A constant in static storage: nothing is built at startup, and pointers and spans into it stay
// valid for the whole run.
constexpr TKeywordIndex Keywords = MakeKeywordIndex();

// The table's words as strings, for the translate-keyword handler, which takes one: made once,
// so that a word of the table is handed over without a copy.
const TVDAnsiString &KeywordString(const TVDRTFsymbol &symbol) {
    // Filled at the first call and only read afterwards; the language makes the initialisation of
    // a local static happen once even when threads race for it.
    static const std::vector<TVDAnsiString> strings = [] {
        std::vector<TVDAnsiString> words;
        words.reserve(Keywords.Entries.size());
        for (const TVDRTFsymbol &entry : Keywords.Entries) {
            // Appended in the order of Entries, which is what lets one position serve both arrays.
            words.emplace_back(entry.Keyword);
        }
        return words;
    }();
    // The position comes from the address, so symbol must be an element of Keywords.Entries
    // itself, as Find returns it. A copy of an entry, or a row of KeywordTable, would give a
    // meaningless index.
    return strings[size_t(&symbol - Keywords.Entries.data())];
}

} // namespace

// A view of the sorted copy, not of the table as written above; the caller owns nothing.
std::span<const TVDRTFsymbol> RTFKeywordTable() {
    return Keywords.Entries;
}

// The result points into the constant index. DispatchKeyword depends on that when it passes the
// entry on to KeywordString.
const TVDRTFsymbol *FindRTFKeyword(std::string_view keyword) {
    return Keywords.Find(keyword);
}

// In body text the word is first offered to CharKeywordParser. If that does not take it, the word
// is ignored, and the rest of its group is skipped too when FSkipDestIfUnk was set.
TVDRTFErrorCode TVDRTFReader::UnknownKeyword(std::string_view keyword, int32_t param, bool fParam) {
    // Read and cleared before anything can return, so that the flag counts for this one word only.
    const bool skipDest = FSkipDestIfUnk;
    FSkipDestIfUnk = false;
    if (FRTFState.rds == rdsNorm && CharKeywordParser) {
        FKeyword.assign(keyword);
        if (CharKeywordParser->CanParseKeyword(FRTFState.FCharProps, FKeyword)) {
            // The text read so far must go out with the properties it was read in, because
            // ParseKeyword is given FCharProps next.
            if (TVDRTFErrorCode ec = FlushPending(false, true); ec != rtf_ec_OK) {
                return ec;
            }
            CharKeywordParser->ParseKeyword(FRTFState.FCharProps, FKeyword, param, fParam);
            // A word the parser took does not start a skip, even if the flag was set.
            return rtf_ec_OK;
        }
    }
    if (skipDest) {
        // Lasts until the group closes: PopState then brings back the destination saved when the
        // group was opened.
        FRTFState.rds = rdsSkip;
    }
    return rtf_ec_OK;
}

// Gives the word to the handler and reads the text it returns as characters of the current
// destination. The caller must have checked that a handler is set. doDefault comes back as the
// handler left it and tells DispatchKeyword whether to go on.
TVDRTFErrorCode TVDRTFReader::TranslateKeyword(const TVDAnsiString &keyword, int32_t param,
                                               bool fParam, bool &doDefault) {
    TVDAnsiString text;
    OnTranslateKeyword(*this, keyword, param, fParam, text, doDefault);
    // The characters go to ParseChar and not through ParseByte, so a backslash or brace in the
    // handler's text does not start a control word or a group. The first error stops the text.
    for (char c : text) {
        if (TVDRTFErrorCode ec = ParseChar(uint8_t(c)); ec != rtf_ec_OK) {
            return ec;
        }
    }
    return rtf_ec_OK;
}

// The order matters: the handler comes before the test for an unknown word, so that it sees words
// outside the table too, and both come before the reader's own action. param counts only where
// fParam is set.
TVDRTFErrorCode TVDRTFReader::DispatchKeyword(std::string_view keyword, int32_t param,
                                              bool fParam) {
    const TVDRTFsymbol *sym = FindRTFKeyword(keyword);
    if (OnTranslateKeyword) {
        // A word outside the table goes in a string the reader keeps: no word allocates.
        if (!sym) {
            FKeyword.assign(keyword);
        }
        // A handler that leaves this alone gets the reader's normal treatment in addition to its
        // text.
        bool doDefault = true;
        if (TVDRTFErrorCode ec =
                TranslateKeyword(sym ? KeywordString(*sym) : FKeyword, param, fParam, doDefault);
            ec != rtf_ec_OK || !doDefault) {
            // Returns the error, or rtf_ec_OK when the handler took the word over by clearing
            // doDefault.
            return ec;
        }
    }
    if (!sym) {
        return UnknownKeyword(keyword, param, fParam);
    }
    // A known word does not need the flag. It is cleared only after the branch above, because
    // UnknownKeyword has to read it first.
    FSkipDestIfUnk = false;
    switch (sym->Kwd) {
    case rtf_kwd_Char:
        if (FSkipNext > 0) {
            --FSkipNext;
            return rtf_ec_OK;
        }
        // Idx 10 belongs to \par, \sect and the escaped line ends. Only \sect has DefValue 1, so
        // it alone also ends the section. \line has Idx 13 and goes on to ParseChar.
        if (sym->Idx == 10) {
            return ParagraphEnd(sym->DefValue == 1);
        }
        // For the other words Idx is the character's byte itself, such as 9 for \tab.
        return ParseChar(sym->Idx);
    case rtf_kwd_WideChar:
        if (FSkipNext > 0) {
            --FSkipNext;
            return rtf_ec_OK;
        }
        // The exact character is used only for body text with a Unicode handler. There \endash
        // gives 8211; elsewhere it gives its fallback byte, 150.
        if (FRTFState.rds == rdsNorm && OnNewUnicodeText) {
            return PutWideChar(char16_t(sym->DefValue));
        }
        // 0 means that there is no fallback byte: \zwj and \zwnj then vanish without an error.
        return sym->Idx != 0 ? ParseChar(sym->Idx) : rtf_ec_OK;
    case rtf_kwd_Dest:
        // A number after a destination word is ignored.
        return ChangeDestination(sym->Idx, 0);
    case rtf_kwd_Prop: {
        // \fs28 gives 28 and a bare \fs gives 24. With UseDef the file's number is ignored,
        // because the word itself is the value: \qc is 2 for handler 46 whatever follows it. \b0
        // turns bold off because \b has no UseDef.
        const int32_t value = (sym->UseDef || !fParam) ? sym->DefValue : param;
        // The text read so far keeps the properties it was read in; so does a paragraph's
        // text before its direction turns (our writer turns it around pictures).
        if (FRTFState.rds == rdsNorm &&
            (sym->AffectTo == rtf_af_CharProp || sym->AffectTo == rtf_af_BothProp ||
             sym->Idx == ParaDirectionIdx)) {
            // Has to precede the change of property below; if it fails, the property is not
            // applied. Paragraph words such as \qc do not come here, while \s does because it
            // affects both kinds.
            if (TVDRTFErrorCode ec = FlushPending(false, true); ec != rtf_ec_OK) {
                return ec;
            }
        }
        if (sym->Idx == UnicodeCharIdx && FRTFState.rds == rdsNorm) {
            // Where ApplyProperty sends a \u of the body, without its routing: most files
            // write one for every character outside their code page.
            return UnicodeChar(value);
        }
        // Properties outside the body, such as \red in the colour table, take this path as well,
        // without a flush.
        return ApplyProperty(sym->Idx, value);
    }
    case rtf_kwd_Spec:
        // DefValue is not consulted: without a number the handler gets 0, so a bare \bin announces
        // no bytes.
        return SpecialControl(sym->Idx, fParam ? param : 0);
    }
    // Every case above returns, so this is reached only by an entry whose kind is none of the
    // five.
    return rtf_ec_BadTable;
}

} // namespace vizivodu
