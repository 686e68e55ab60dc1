// Pictures shown at another size on screen: drawn from a smoothed thumbnail made at the size
// they show (after the page-layout component's zoom), kept in the document's thumbnail cache
// and dropped when the picture changes, leaves or is shown at its own size again.
#include "vizivodu/document/VDItem_Rect.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// 40 x 40 columns one pixel wide, black and white in turn: any smoothing turns them grey.
std::unique_ptr<gfx::TBitmap> Stripes() {
    auto bmp = std::make_unique<gfx::TBitmap>(40, 40);
    for (int32_t y = 0; y < 40; ++y) {
        uint32_t *line = bmp->ScanLine(y);
        for (int32_t x = 0; x < 40; ++x) {
            line[x] = x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    return bmp;
}

class TZoom : public IVDRazavIrezIzirInterface {
public:
    int32_t GetZoomPercent() override { return Percent; }
    int32_t Percent = 100;
};

class Thumbnails : public ::testing::Test {
protected:
    Thumbnails() : Form(nullptr) {
        InitializeLibrary();
        Form.SetClientWidth(300);
        Form.SetClientHeight(200);
        Style.SetColor(gfx::clWhite);
        View = new TViziVodu(&Form);
        View->SetStyle(&Style);
        View->SetBounds(0, 0, 280, 180);
        View->SetParent(&Form);
    }

    // A striped picture shown at size x size (0: its own size).
    TVDGraphicItemInfo &Add(int32_t size, std::unique_ptr<gfx::TBitmap> image = Stripes()) {
        auto item = std::make_unique<TVDGraphicItemInfo>(&View->GetVDData(), std::move(image),
                                                         vdvaBaseline);
        item->ImageWidth = size;
        item->ImageHeight = size;
        TVDGraphicItemInfo &raw = *item;
        View->AddItem(u"", std::move(item));
        return raw;
    }
    TVDThumbnailCache &Cache() { return *View->GetVDData().GetThumbnailCache(); }
    gfx::TBitmap Paint() {
        View->Format();
        return View->GrabForTesting();
    }
    // A page-layout component that shows the document at percent: it paints the document
    // itself, as the first picture's painting on screen here.
    void PaintZoomed(int32_t percent,
                     TVDItemDrawStates state = TVDItemDrawStates{vdidsUseWordPainters}) {
        Zoom.Percent = percent;
        View->OnGetRazavIrezIzirInterface =
            [this](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) { ifc = &Zoom; };
        View->Format();
        TViziVoduVDData &doc = View->GetVDData();
        gfx::TBitmap page(200, 200);
        doc.GetItem(0)->Paint(0, 0, page.GetCanvas(), state, *doc.DrawItems[0], &doc, false);
    }
    const gfx::TBitmap *Thumbnail(const TVDGraphicItemInfo &item) {
        return item.HasThumbnail() ? dynamic_cast<const gfx::TBitmap *>(item.GetImageCopy())
                                   : nullptr;
    }

    test::TLayoutStyle Style;
    ui::TForm Form;
    TViziVodu *View;
    TZoom Zoom;
};

} // namespace

// The screen shows the thumbnail's own pixels (a smoothed grey), not the stripes squeezed.
TEST_F(Thumbnails, APictureShownSmallerIsDrawnFromItsThumbnail) {
    TVDGraphicItemInfo &picture = Add(20);
    const gfx::TBitmap shot = Paint();
    const gfx::TBitmap *thumbnail = Thumbnail(picture);
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(thumbnail->GetWidth(), 20);
    ASSERT_EQ(thumbnail->GetHeight(), 20);
    EXPECT_EQ(Cache().Count(), 1);
    int32_t left = 0;
    int32_t top = 0;
    ASSERT_TRUE(View->GetItemClientCoords(0, left, top));
    const int32_t border = picture.GetBorderWidth();
    const uint32_t middle = thumbnail->ScanLine(10)[10] & 0xFFFFFF;
    EXPECT_NE(middle, 0u);
    EXPECT_NE(middle, 0xFFFFFFu);
    std::string wrong;
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            const uint32_t want = thumbnail->ScanLine(y)[x] & 0xFFFFFF;
            const uint32_t got = shot.ScanLine(top + border + y)[left + border + x] & 0xFFFFFF;
            if (want != got && wrong.empty()) {
                wrong = std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    EXPECT_EQ(wrong, "") << "first pixel that is not the thumbnail's";
}

// The thumbnail is made at the size the page-layout component shows: 20 pixels at 150 % are
// 30; 15 pixels at 150 % are 22.5, rounded half to even.
TEST_F(Thumbnails, TheThumbnailFollowsTheZoom) {
    struct TCase {
        int32_t Size;
        int32_t Percent;
        int32_t Expected;
    };
    for (const TCase c : {TCase{20, 150, 30}, TCase{15, 150, 22}, TCase{20, 50, 10}}) {
        View->Clear();
        TVDGraphicItemInfo &picture = Add(c.Size);
        PaintZoomed(c.Percent);
        const gfx::TBitmap *thumbnail = Thumbnail(picture);
        ASSERT_NE(thumbnail, nullptr) << c.Size << " at " << c.Percent;
        EXPECT_EQ(thumbnail->GetWidth(), c.Expected) << c.Size << " at " << c.Percent;
        EXPECT_EQ(thumbnail->GetHeight(), c.Expected) << c.Size << " at " << c.Percent;
    }
}

// No thumbnail when the picture shows at its own size (also through the zoom), is a
// transparent bitmap, the cache keeps none, or the painting is for paper.
TEST_F(Thumbnails, SomePicturesGetNoThumbnail) {
    struct TCase {
        const char *Name;
        int32_t Size;
        int32_t Percent;
        bool Transparent;
        int32_t CacheSize;
        bool Printing;
    };
    for (const TCase c : {TCase{"own size", 0, 100, false, 20, false},
                          TCase{"zoomed to own", 20, 200, false, 20, false},
                          TCase{"transparent", 20, 100, true, 20, false},
                          TCase{"printing", 20, 100, false, 20, true},
                          TCase{"cache of none", 20, 100, false, 0, false}}) {
        View->Clear();
        Cache().MaxCount = c.CacheSize;
        auto image = Stripes();
        image->SetTransparent(c.Transparent);
        TVDGraphicItemInfo &picture = Add(c.Size, std::move(image));
        TVDItemDrawStates state{vdidsUseWordPainters};
        if (c.Printing) {
            state.Include(vdidsPrinting);
        }
        PaintZoomed(c.Percent, state);
        EXPECT_FALSE(picture.HasThumbnail()) << c.Name;
        EXPECT_EQ(picture.GetImageCopy(), nullptr) << c.Name;
        EXPECT_EQ(Cache().Count(), 0) << c.Name;
    }
}

// A cache of one: the picture painted last keeps the only thumbnail.
TEST_F(Thumbnails, AFullCacheTakesTheThumbnailOfThePictureUsedLongestAgo) {
    Cache().MaxCount = 1;
    TVDGraphicItemInfo &first = Add(20);
    TVDGraphicItemInfo &second = Add(30);
    Paint();
    EXPECT_FALSE(first.HasThumbnail());
    EXPECT_TRUE(second.HasThumbnail());
    EXPECT_EQ(Cache().Count(), 1);
}

// A thumbnail that no longer serves leaves the cache with its picture: shown at its own size
// again, given another picture, deleted.
TEST_F(Thumbnails, APictureThatDropsItsThumbnailLeavesTheCache) {
    const std::function<void(TVDGraphicItemInfo &)> drops[] = {
        [this](TVDGraphicItemInfo &p) {
            p.ImageWidth = 0;
            p.ImageHeight = 0;
            Paint();
        },
        [this](TVDGraphicItemInfo &p) { p.SetImage(Stripes(), &View->GetVDData()); },
        [this](TVDGraphicItemInfo &) { View->DeleteItems(0, 1); },
    };
    for (const auto &drop : drops) {
        View->Clear();
        TVDGraphicItemInfo &picture = Add(20);
        Add(20);
        Paint();
        ASSERT_EQ(Cache().Count(), 2);
        drop(picture);
        EXPECT_EQ(Cache().Count(), 1);
    }
}
