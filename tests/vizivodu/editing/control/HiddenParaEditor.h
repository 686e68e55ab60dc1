// An editor control holding a document of hidden runs in four paragraph styles, written as
// test::AddParaItems reads them, with its layout compared to that of a new editor that reads the
// same bytes.
#pragma once

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/layout/HiddenParaTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu::test {

struct THiddenParaEditor : TEditorFixture {
    // showHidden: the editor shows hidden text (vdoShowHiddenText).
    explicit THiddenParaEditor(const std::string &written, bool showHidden = false)
        : TEditorFixture({}), Hidden(AddFourParaStyles(Style)) {
        if (showHidden) {
            TVDOptions options = Editor->GetOptions();
            options.Include(vdoShowHiddenText);
            Editor->SetOptions(options);
        }
        Doc().Clear();
        AddParaItems(Doc(), Hidden, written);
        Editor->Format();
    }
    std::string Items() { return DumpParaItems(Doc(), Hidden); }
    bool ShowsHidden() { return Editor->GetOptions().Contains(vdoShowHiddenText); }
    // The layout, against that of a new editor that reads the same bytes and of a full
    // formatting of this one; the layout returned is this editor's.
    std::string LayoutAsWhole(const std::string &context) {
        const std::string layout = LayoutAndHeight(Doc());
        THiddenParaEditor fresh("", ShowsHidden());
        rtl::TMemoryStream in;
        const std::string bytes = VDFBytes();
        in.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        in.SetPosition(0);
        EXPECT_TRUE(fresh.Editor->LoadVDFFromStream(in)) << context;
        fresh.Editor->Format();
        EXPECT_EQ(LayoutAndHeight(fresh.Doc()), layout) << context << ": " << Items();
        Editor->Format();
        EXPECT_EQ(LayoutAndHeight(Doc()), layout) << context << ", formatted whole";
        return layout;
    }
    int32_t Hidden;
};

} // namespace vizivodu::test
