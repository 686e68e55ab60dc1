// The graphic classes of the class library's pictures, and the registry of graphic classes by
// name.
#include "vizivodu/base/VDGrHandler.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/WICImage.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <typeinfo>

namespace vizivodu {

namespace {

// Gives pictures of different classes one interface: an adapter object per class creates
// instances, tests them, streams them and assigns between them, and a list of adapter pointers is
// searched by name or by graphic. Load, save and assign calls take a gfx::TGraphic, cast it to the
// concrete class and hand it to that class's own code. Those casts are unchecked, so a caller must
// already know that the graphic fits. An assignment that a class cannot convert ends here with a
// message such as "Cannot assign a TBitmap to a TIcon"; a source whose class is not found is
// called TGraphic.
[[noreturn]] void ThrowCannotAssign(const gfx::TGraphic &source, std::string_view target) {
    const TVDGraphicClass *sourceClass = GraphicClassOf(source);
    const std::string sourceName = sourceClass ? std::string(sourceClass->GetName()) : "TGraphic";
    throw rtl::EConvertError("Cannot assign a " + sourceName + " to a " + std::string(target));
}

// The shared part: creation and class tests of T.
template <class T> class TClassOf : public TVDGraphicClass {
public:
    using TVDGraphicClass::TVDGraphicClass;
    std::unique_ptr<gfx::TGraphic> Create() const override { return std::make_unique<T>(); }
    // This is the test that makes the static_casts in the other methods valid; nullptr from
    // dynamic_cast means the graphic must not be passed to them.
    bool IsInstance(const gfx::TGraphic &g) const override {
        return dynamic_cast<const T *>(&g) != nullptr;
    }
    // typeid on a polymorphic reference gives the run-time class, so a descendant of T fails here
    // although it passes IsInstance. GraphicClassOf depends on that difference to avoid reporting
    // a descendant as its base class.
    bool IsExactly(const gfx::TGraphic &g) const override { return typeid(g) == typeid(T); }
    // The cast is done once here so that subclasses write Load against T itself. A graphic of
    // another class would be undefined behaviour, not an exception.
    void LoadFromStream(gfx::TGraphic &g, rtl::TStream &stream) const override {
        Load(static_cast<T &>(g), stream);
    }
    void SaveToStream(const gfx::TGraphic &g, rtl::TStream &stream) const override {
        Save(static_cast<const T &>(g), stream);
    }

protected:
    virtual void Load(T &g, rtl::TStream &stream) const = 0;
    virtual void Save(const T &g, rtl::TStream &stream) const = 0;
};

// Classes whose pictures have stream methods of their own.
template <class T> class TStreamingClassOf : public TClassOf<T> {
public:
    using TClassOf<T>::TClassOf;

protected:
    // T must have LoadFromStream and a const SaveToStream of its own; a class that lacks them
    // fails to compile once this template is instantiated for it.
    void Load(T &g, rtl::TStream &stream) const override { g.LoadFromStream(stream); }
    void Save(const T &g, rtl::TStream &stream) const override { g.SaveToStream(stream); }
};

class TBitmapClass : public TClassOf<gfx::TBitmap> {
public:
    TBitmapClass() : TClassOf("TBitmap", "bmp") {}
    void Assign(gfx::TGraphic &target, const gfx::TGraphic &source) const override {
        static_cast<gfx::TBitmap &>(target).Assign(source);
    }

protected:
    // Bitmaps are read and written through free functions of gfx, so this class supplies its own
    // Load and Save instead of using TStreamingClassOf.
    void Load(gfx::TBitmap &g, rtl::TStream &stream) const override {
        gfx::LoadBitmapFromStream(g, stream);
    }
    void Save(const gfx::TBitmap &g, rtl::TStream &stream) const override {
        gfx::SaveBitmapToStream(g, stream);
    }
};

class TPngClass : public TStreamingClassOf<gfx::TPngImage> {
public:
    TPngClass() : TStreamingClassOf("TPngImage", "png") {}
    void Assign(gfx::TGraphic &target, const gfx::TGraphic &source) const override {
        auto &png = static_cast<gfx::TPngImage &>(target);
        // PNG to PNG copies the whole object and returns early, so the picture does not pass
        // through a bitmap.
        if (const auto *other = dynamic_cast<const gfx::TPngImage *>(&source)) {
            png = *other;
            return;
        }
        // A bitmap keeps its fourth bytes as alpha only when it is a 32-bit one.
        gfx::TBitmap pixels;
        // The temporary bitmap does the conversion, so a source that TBitmap::Assign throws for
        // fails here, before the target has been changed.
        pixels.Assign(source);
        const auto *bitmap = dynamic_cast<const gfx::TBitmap *>(&source);
        // The format is asked of the source and not of the temporary. An icon or a JPEG leaves
        // bitmap null, so alpha is false for it whatever format the temporary took.
        const bool alpha = bitmap && bitmap->GetPixelFormat() == gfx::pf32bit;
        png = *gfx::PngFromPixels(pixels, alpha);
    }
};

class TJPEGClass : public TStreamingClassOf<gfx::TJPEGImage> {
public:
    TJPEGClass() : TStreamingClassOf("TJPEGImage", "jpg") {}
    void Assign(gfx::TGraphic &target, const gfx::TGraphic &source) const override {
        static_cast<gfx::TJPEGImage &>(target).Assign(source);
    }
};

class TIconClass : public TStreamingClassOf<gfx::TIcon> {
public:
    TIconClass() : TStreamingClassOf("TIcon", "ico") {}
    void Assign(gfx::TGraphic &target, const gfx::TGraphic &source) const override {
        const auto *icon = dynamic_cast<const gfx::TIcon *>(&source);
        // Only icons are taken; there is no conversion from pixels. ThrowCannotAssign does not
        // return, so icon is not null below.
        if (!icon) {
            ThrowCannotAssign(source, GetName());
        }
        static_cast<gfx::TIcon &>(target).Assign(*icon);
    }
};

class TWICImageClass : public TStreamingClassOf<gfx::TWICImage> {
public:
    TWICImageClass() : TStreamingClassOf("TWICImage", "tif") {}
    void Assign(gfx::TGraphic &target, const gfx::TGraphic &source) const override {
        const auto *image = dynamic_cast<const gfx::TWICImage *>(&source);
        // The same rule as for icons: only another TWICImage, or a descendant of it, is accepted.
        if (!image) {
            ThrowCannotAssign(source, GetName());
        }
        static_cast<gfx::TWICImage &>(target).Assign(*image);
    }
};

class TMetafileClass : public TClassOf<gfx::TMetafile> {
public:
    TMetafileClass() : TClassOf("TMetafile", "emf") {}
    void Assign(gfx::TGraphic &target, const gfx::TGraphic &source) const override {
        const auto *metafile = dynamic_cast<const gfx::TMetafile *>(&source);
        if (!metafile) {
            ThrowCannotAssign(source, GetName());
        }
        static_cast<gfx::TMetafile &>(target) = *metafile;
    }
    bool IsMetafileClass() const override { return true; }
    // The cast is unchecked, as in the other metafile methods, so callers test IsInstance first,
    // the way ExtractBitmapFromMetafile does.
    bool IsEnhanced(const gfx::TGraphic &g) const override {
        return static_cast<const gfx::TMetafile &>(g).GetEnhanced();
    }
    void SetEnhanced(gfx::TGraphic &g, bool enhanced) const override {
        static_cast<gfx::TMetafile &>(g).SetEnhanced(enhanced);
    }
    void GetMMSize(const gfx::TGraphic &g, int32_t &cx, int32_t &cy) const override {
        const auto &metafile = static_cast<const gfx::TMetafile &>(g);
        cx = metafile.GetMMWidth();
        cy = metafile.GetMMHeight();
    }

protected:
    void Load(gfx::TMetafile &g, rtl::TStream &stream) const override { g.LoadFromStream(stream); }
    void Save(const gfx::TMetafile &g, rtl::TStream &stream) const override {
        g.SaveToStream(stream);
    }
};

// Being a local static, the list is built on first use, so classes can be registered from static
// initializers in any order. It holds bare pointers and owns nothing: a class must outlive its
// entry or be unregistered first.
std::vector<const TVDGraphicClass *> &Registry() {
    static std::vector<const TVDGraphicClass *> registry;
    return registry;
}

} // namespace

// The object is made on the first call and the same address is returned from then on.
// RegisterGraphicClass compares addresses, so a second instance of the class would count as a
// different class under a taken name.
const TVDGraphicClass *BitmapGraphicClass() {
    static const TBitmapClass instance;
    return &instance;
}

const TVDGraphicClass *IconGraphicClass() {
    static const TIconClass instance;
    return &instance;
}

const TVDGraphicClass *JPEGGraphicClass() {
    static const TJPEGClass instance;
    return &instance;
}

const TVDGraphicClass *PngGraphicClass() {
    static const TPngClass instance;
    return &instance;
}

const TVDGraphicClass *MetafileGraphicClass() {
    static const TMetafileClass instance;
    return &instance;
}

const TVDGraphicClass *WICImageGraphicClass() {
    static const TWICImageClass instance;
    return &instance;
}

bool RegisterGraphicClass(const TVDGraphicClass *graphicClass) {
    if (!graphicClass) {
        return false;
    }
    // The name decides. Registering the same object again finds itself and gives true without a
    // second entry, while another object with that name gives false.
    const TVDGraphicClass *existing = FindGraphicClass(graphicClass->GetName());
    if (existing) {
        return existing == graphicClass;
    }
    Registry().push_back(graphicClass);
    return true;
}

// The other entries keep their order, and a pointer that is not in the list, null included,
// changes nothing.
void UnregisterGraphicClass(const TVDGraphicClass *graphicClass) {
    auto &registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), graphicClass), registry.end());
}

const TVDGraphicClass *FindGraphicClass(std::string_view name) {
    for (const TVDGraphicClass *c : Registry()) {
        // The comparison is exact and case-sensitive. The first match is the only one, since
        // RegisterGraphicClass keeps names unique.
        if (c->GetName() == name) {
            return c;
        }
    }
    return nullptr;
}

const TVDGraphicClass *GraphicClassOf(const gfx::TGraphic &graphic) {
    for (const TVDGraphicClass *c : Registry()) {
        if (c->IsExactly(graphic)) {
            return c;
        }
    }
    // The library's own classes are tried even when they are not in the registry, so this can
    // return a class that FindGraphicClass does not find by name.
    for (const TVDGraphicClass *c :
         {BitmapGraphicClass(), IconGraphicClass(), JPEGGraphicClass(), PngGraphicClass(),
          WICImageGraphicClass(), MetafileGraphicClass()}) {
        if (c->IsExactly(graphic)) {
            return c;
        }
    }
    return nullptr;
}

} // namespace vizivodu
