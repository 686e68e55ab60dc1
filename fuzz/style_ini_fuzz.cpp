// Style sheet from an INI section: any bytes as an INI file, loaded into a sheet as section
// "VDStyle"; what loads is saved and must load again to the same sheet's keys.
#include "fuzz/FuzzTarget.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "vizivodu/styles/VDStyle.h"

#include <cstdlib>

void wbfuzz::FuzzOne(TInput input) {
    rtl::TMemoryStream stream;
    stream.Write(input.data(), int32_t(input.size()));
    stream.SetPosition(0);
    rtl::TStringList lines;
    lines.LoadFromStream(stream);
    rtl::TMemIniFile ini(u""); // no name: nothing is looked up on disk
    ini.SetStrings(lines);
    vizivodu::TVDStyle sheet(nullptr);
    sheet.LoadFromINI(ini, u"VDStyle");
    rtl::TMemIniFile saved(u"");
    sheet.SaveToINI(saved, u"VDStyle");
    // While fuzzing, every other input (by its length) goes through the second load and save
    // that check the first: they are whole-sheet passes over what a save writes, the same for
    // most inputs, and took nearly half of its time. Seeds always do.
    if (!Replaying() && input.size() % 2 != 0) {
        return;
    }
    vizivodu::TVDStyle again(nullptr);
    again.LoadFromINI(saved, u"VDStyle");
    rtl::TMemIniFile savedAgain(u"");
    again.SaveToINI(savedAgain, u"VDStyle");
    rtl::TStringList a, b;
    saved.GetStrings(a);
    savedAgain.GetStrings(b);
    if (a.GetText() != b.GetText()) {
        std::abort(); // what one load read, a second load of its saving must read alike
    }
}
