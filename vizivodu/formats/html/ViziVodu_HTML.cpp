// The viewer's HTML saving: its colour, background and margins around the root document's
// writers, and the saving state it keeps.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/viewer/VDVDData.h"

namespace vizivodu {

namespace {

// Saves the viewer's document as HTML by packing the viewer's settings into a parameter object,
// passing it to the root document's writer and copying the changed state back. ViewerParams, or
// ViewerParamsEx for the variants with style sheets, must run before the save and Finish after it,
// since the writer reports the image number and file colour through that object. The plain
// variants first reset CurrentFileColor to the effective colour, while the Ex variants start from
// the value the viewer already holds.
TVDHTMLSaveParams ViewerParams(TCustomViziVodu &viewer, const rtl::UnicodeString &path,
                               const rtl::UnicodeString &title,
                               const rtl::UnicodeString &imagesPrefix, TVDSaveOptions options) {
    viewer.imgSavePrefix = imagesPrefix;
    viewer.SaveOptions = options;
    // Numbering restarts with every save; Finish later stores the number that the writer reached.
    viewer.imgSaveNo = 0;
    TVDHTMLSaveParams params;
    params.Path = path;
    params.Title = title;
    params.ImagesPrefix = imagesPrefix;
    params.Options = options;
    params.Color = viewer.EffectiveColor();
    params.CurrentFileColor = viewer.CurrentFileColor;
    params.LeftMargin = viewer.LeftMargin;
    params.TopMargin = viewer.TopMargin;
    params.RightMargin = viewer.RightMargin;
    params.BottomMargin = viewer.BottomMargin;
    // A pointer to the viewer's own background, not a copy, so the parameters must not be kept
    // beyond the viewer.
    params.Background = &viewer.GetBackground();
    return params;
}

TVDHTMLSaveParams ViewerParamsEx(TCustomViziVodu &viewer, const rtl::UnicodeString &path,
                                 const rtl::UnicodeString &title,
                                 const rtl::UnicodeString &imagesPrefix,
                                 const rtl::UnicodeString &extraStyles,
                                 const rtl::UnicodeString &externalCSS,
                                 const rtl::UnicodeString &cpPrefix, TVDSaveOptions options) {
    TVDHTMLSaveParams params = ViewerParams(viewer, path, title, imagesPrefix, options);
    params.ExtraStyles = extraStyles;
    params.ExternalCSS = externalCSS;
    params.CPPrefix = cpPrefix;
    return params;
}

// Copies the state back whether or not the save succeeded, then passes the result through
// unchanged.
bool Finish(TCustomViziVodu &viewer, const TVDHTMLSaveParams &params, bool ok) {
    viewer.imgSaveNo = params.ImgSaveNo;
    viewer.CurrentFileColor = params.CurrentFileColor;
    return ok;
}

} // namespace

bool TCustomViziVodu::SaveHTML(const rtl::UnicodeString &fileName, const rtl::UnicodeString &title,
                               const rtl::UnicodeString &imagesPrefix, TVDSaveOptions options) {
    // Must come before ViewerParams, which copies CurrentFileColor into the parameters; set later,
    // the writer would start from the colour of the previous save.
    CurrentFileColor = EffectiveColor();
    TVDHTMLSaveParams params = ViewerParams(*this, {}, title, imagesPrefix, options);
    // The save is an argument, so it finishes before the body of Finish runs. Finish takes params
    // by reference and therefore reads the values the save left there.
    return Finish(*this, params, GetVDData().SaveHTML(fileName, params));
}

bool TCustomViziVodu::SaveHTMLToStream(rtl::TStream &stream, const rtl::UnicodeString &path,
                                       const rtl::UnicodeString &title,
                                       const rtl::UnicodeString &imagesPrefix,
                                       TVDSaveOptions options) {
    CurrentFileColor = EffectiveColor();
    TVDHTMLSaveParams params = ViewerParams(*this, path, title, imagesPrefix, options);
    return Finish(*this, params, GetVDData().SaveHTMLToStream(stream, params));
}

bool TCustomViziVodu::SaveHTMLEx(const rtl::UnicodeString &fileName,
                                 const rtl::UnicodeString &title,
                                 const rtl::UnicodeString &imagesPrefix,
                                 const rtl::UnicodeString &extraStyles,
                                 const rtl::UnicodeString &externalCSS,
                                 const rtl::UnicodeString &cpPrefix, TVDSaveOptions options) {
    // The path is left empty because the file name itself goes to the document's writer; the
    // stream variants have no file name and pass the caller's path.
    TVDHTMLSaveParams params =
        ViewerParamsEx(*this, {}, title, imagesPrefix, extraStyles, externalCSS, cpPrefix, options);
    return Finish(*this, params, GetVDData().SaveHTMLEx(fileName, params));
}

bool TCustomViziVodu::SaveHTMLToStreamEx(rtl::TStream &stream, const rtl::UnicodeString &path,
                                         const rtl::UnicodeString &title,
                                         const rtl::UnicodeString &imagesPrefix,
                                         const rtl::UnicodeString &extraStyles,
                                         const rtl::UnicodeString &externalCSS,
                                         const rtl::UnicodeString &cpPrefix,
                                         TVDSaveOptions options) {
    // CurrentFileColor is not reset here, so a value set earlier on the viewer reaches the writer.
    TVDHTMLSaveParams params = ViewerParamsEx(*this, path, title, imagesPrefix, extraStyles,
                                              externalCSS, cpPrefix, options);
    return Finish(*this, params, GetVDData().SaveHTMLToStreamEx(stream, params));
}

} // namespace vizivodu
