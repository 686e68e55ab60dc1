// The native-format half of control items: the control's class and component stream, or only
// its name when the application supplies the control.
#include "vizivodu/document/VDItem_Control.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/viewer/VDScroll.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"

namespace vizivodu {

namespace {

// Writes a control item as a record of the native format and rebuilds it line by line. A record
// with a body holds the name, the control's class, the extra properties and the component stream,
// in that order; one without a body holds the name and the properties, and the application
// supplies the control when it is read. Reading creates an empty control at the class line and
// fills it at the last line. Problems that need not stop the read are added to the document's set
// of warnings, which is how this helper reports them.
void AddWarning(TCustomVDData &vdData, TVDFWarning warning) {
    TVDFWarnings warnings = vdData.GetVDFWarnings();
    warnings.Include(warning);
    vdData.SetVDFWarnings(warnings);
}

// Null when the document's parent is no windowed control; the loading functions then leave the
// parent alone.
ui::TWinControl *ParentControlOf(TCustomVDData &vdData) {
    return dynamic_cast<ui::TWinControl *>(vdData.GetParentControl());
}

} // namespace

void TVDControlItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                 int32_t paraNo, const TVDRawByteString &name,
                                 TVDMultiDrawItemPart *, bool forceSameAsPrev, PVDScreenAndDevice) {
    const TVDFOptions options = vdData->GetVDFOptions();
    const bool body = options.Contains(vdfoSaveControlsBody) && FControl != nullptr;
    const bool binary = options.Contains(vdfoSaveBinary);
    // The header announces the number of data lines before any is written: the name and the
    // properties, plus the class and the data when there is a body. With 2 properties that is 5
    // lines with a body and 3 without.
    const int32_t extra = GetVDFExtraPropertyCount();
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, body ? extra + 3 : extra + 1, paraNo,
                                       forceSameAsPrev, body ? (binary ? 2 : 0) : 1));
    VDFWriteLine(stream, name);
    if (!body) {
        SaveVDFExtraProperties(stream);
        return;
    }
    VDFWriteLine(stream, FControl->ClassInfo().Name);
    SaveVDFExtraProperties(stream);
    vdData->ControlAction(vdData, vdcaBeforeVDFSave, itemNo, *this);
    // The control stands where the window's scrolling moved it (its tag holds its unclamped
    // top); the file keeps its place in the document, as if the window were scrolled to its top
    // left corner.
    auto *scroller = dynamic_cast<TVDScroller *>(FControl->GetParent());
    // With a horizontal position of 30, a control at Left 10 is saved at 40. The vertical position
    // counts small steps, so 5 steps of 10 move the tag by 50.
    const int32_t dx = scroller ? scroller->GetHScrollPos() : 0;
    const int32_t dy = scroller ? scroller->GetVScrollPos() * scroller->GetVSmallStep() : 0;
    const int32_t top = FControl->GetTop();
    FControl->SetLeft(FControl->GetLeft() + dx);
    if (dy != 0) {
        FControl->SetTag(FControl->GetTag() + dy);
        TVDScroller::SetControlTopFromTag(*FControl);
    }
    // Runs when the function is left, by an exception too, so the control on screen gets its place
    // back. The handler of vdcaAfterVDFSave still sees the shifted position. Top returns to the
    // remembered value instead of being worked out from the tag again.
    const rtl::TScopeExit unshift([&]() noexcept {
        FControl->SetLeft(FControl->GetLeft() - dx);
        if (dy != 0) {
            FControl->SetTag(FControl->GetTag() - dy);
            FControl->SetTop(top);
        }
    });
    if (binary) {
        VDFSaveControlBinary(stream, *FControl);
    } else {
        VDFWriteLine(stream, VDFSaveControlToHex(*FControl));
    }
    vdData->ControlAction(vdData, vdcaAfterVDFSave, itemNo, *this);
}

bool TVDControlItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *vdData, int32_t &readType,
                                     int32_t lineNo, int32_t lineCount, TVDRawByteString &name,
                                     TVDFReadMode &readMode, TVDFReadState &readState, bool utf8,
                                     bool &assNamed) {
    bool result = true;
    if (lineNo == 0) {
        name = TVDRawByteString(s);
        // Read type 1 has no control data: the application is asked by name and tag, and may give
        // none.
        if (readType == 1) {
            SwapControl(
                vdData->VDFControlNeeded(rtl::UnicodeString(name.begin(), name.end()), Tag));
            if (FControl) {
                FControl->SetVisible(false);
                SetParentOf(*FControl, vdData);
            }
        }
    } else if (readType != 1 && lineNo == 1) {
        const rtl::TClassInfo *info = rtl::GetClass(s);
        // An unknown class does not fail the record yet; the data line decides, in LoadVDFControl.
        FVDFUnknownClass = info == nullptr || !info->CreateComponent;
        FControl.reset();
        if (!FVDFUnknownClass) {
            std::unique_ptr<rtl::TComponent> made(info->CreateComponent(nullptr));
            if (auto *control = dynamic_cast<ui::TControl *>(made.get())) {
                (void)made.release();
                FControl.reset(control);
                FControl->SetVisible(false);
                SetParentOf(*FControl, vdData);
            }
        }
    } else if (readType != 1 && lineNo == lineCount - 1) {
        result = LoadVDFControl(s, vdData, readType == 2);
        readState = rstSkip;
    } else {
        result = TCustomVDItemInfo::ReadVDFLine(s, vdData, readType, lineNo, lineCount, name,
                                                readMode, readState, utf8, assNamed);
    }
    if (readType == 2 && lineNo + 2 == lineCount) {
        readMode = rmBeforeBinary;
    }
    return result;
}

bool TVDControlItemInfo::LoadVDFControl(std::string_view s, TCustomVDData *vdData, bool binary) {
    TCustomVDData &root = *vdData->GetAbsoluteRootData();
    // The flag may already be set by an outer operation, so its earlier value is put back
    // afterwards instead of being cleared.
    const bool skipping = root.State.Contains(vdstSkipFormatting);
    root.State.Include(vdstSkipFormatting);
    rtl::TReader::TErrorEvent onError;
    if (vdData->GetVDFOptions().Contains(vdfoIgnoreUnknownCtrlProperties)) {
        onError = [vdData](rtl::TReader &, const rtl::UnicodeString &, bool &handled) {
            AddWarning(*vdData, vdfwUnknownCtrlProperties);
            handled = true;
        };
    }
    bool ok = false;
    try {
        // The empty class name keeps the control made at the class line; without one, the stream
        // creates its own.
        ok = binary ? VDFLoadControlFromBinaryString(s, FControl, u"", onError,
                                                     ParentControlOf(*vdData))
                    : VDFLoadControlFromHex(s, FControl, u"", onError, ParentControlOf(*vdData));
    } catch (const rtl::Exception &) {
        ok = false;
    }
    root.State.Set(vdstSkipFormatting, skipping);
    // The stream may have set the control's visibility, so it is hidden again. A control that is
    // still here with ok false comes from bad hex, which is refused before loading starts.
    if (FControl) {
        FControl->SetVisible(false);
        return ok;
    }
    // No control: its class is unknown here, or the data is no control.
    AddWarning(*vdData, vdfwUnknownCtrls);
    return vdData->GetVDFOptions().Contains(vdfoIgnoreUnknownCtrls);
}

// Must count exactly the lines that SaveVDFExtraProperties writes, because the header's line count
// is built from it.
int32_t TVDControlItemInfo::GetVDFExtraPropertyCount() const {
    return TVDRectItemInfo::GetVDFExtraPropertyCount() + (FMinHeightOnPage > 0 ? 1 : 0) +
           (FResizable ? 1 : 0) + (FVisible ? 0 : 1) + (FShared ? 1 : 0);
}

void TVDControlItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TVDRectItemInfo::SaveVDFExtraProperties(stream);
    if (FMinHeightOnPage > 0) {
        WriteVDFExtraIntProperty(stream, vdepMinHeightOnPage, FMinHeightOnPage);
    }
    if (FResizable) {
        WriteVDFExtraIntProperty(stream, vdepResizable, 1);
    }
    // Visible is the default, so only a hidden control gets a line, with the value 0.
    if (!FVisible) {
        WriteVDFExtraIntProperty(stream, vdepVisible, 0);
    }
    if (FShared) {
        WriteVDFExtraIntProperty(stream, vdepShared, 1);
    }
}

} // namespace vizivodu
