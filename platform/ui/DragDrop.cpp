// Drag and drop on Qt's: data objects as MIME data rendered on request, the drag loop on
// QDrag, and drop targets fed from the widget's drag events.
#include "platform/ui/DragDrop.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/MimeFormats_p.h"
#include "platform/gfx/QtBridge_p.h"
#include "platform/ui/QtBridge_p.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <map>

namespace ui {

namespace {

// The MIME data of a drag started here: formats rendered from the source's data object when a
// target asks, so that nothing is made that nobody takes. Detach ends the rendering when the
// loop is over (the data object may be gone). A program that took the drop asks for the data
// only after the loop (the desktop's protocol), so Keep renders every format first and the
// data answers from those copies.
class TDragMimeData : public QMimeData {
public:
    explicit TDragMimeData(TDataObject &source) : FSource(&source) {}
    TDataObject *Source() const { return FSource; }
    void Detach() { FSource = nullptr; }
    void Keep();

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mime, QMetaType type) const override;

private:
    // Not owned. While it is set, formats and retrieveData answer from the source; once it is
    // nullptr both fall back to what QMimeData itself stores, which is only what Keep put there.
    TDataObject *FSource;
};

// Translates the source's numbered formats to MIME names in the source's order. For
// CF_UNICODETEXT, CF_TEXT, CF_BITMAP and CF_DIB the list comes out as the two text names and one
// image/png. Nothing is rendered here.
QStringList TDragMimeData::formats() const {
    QStringList list;
    if (!FSource) {
        return QMimeData::formats();
    }
    for (uint32_t f : FSource->EnumFormats()) {
        if (f == gfx::CF_UNICODETEXT || f == gfx::CF_TEXT) {
            for (const char *t : {"text/plain;charset=utf-8", "text/plain"}) {
                if (!list.contains(QLatin1String(t))) {
                    list << QLatin1String(t);
                }
            }
        } else if (f == gfx::CF_BITMAP || f == gfx::CF_DIB) {
            list << QStringLiteral("image/png");
        } else if (f == gfx::CF_HDROP) {
            // File names travel under their own type, which retrieveData fills from GetFileNames
            // instead of GetData.
            list << QStringLiteral("text/uri-list");
        } else if (const QString mime = gfx::qt::MimeTypeOfFormat(f); !mime.isEmpty()) {
            // A format without a MIME type falls through all branches and is not offered.
            list << mime;
            // Some types go by a second name. Both are offered, and retrieveData leads either back
            // to the same format through MimeOwnName.
            if (const QString other = gfx::qt::MimeOtherName(mime); !other.isEmpty()) {
                list << other;
            }
        }
    }
    // CF_BITMAP and CF_DIB each add image/png without looking, so a source with both would list it
    // twice.
    list.removeDuplicates();
    return list;
}

// A rendered block in the MIME type's form: the clipboard's conversions applied to a scratch
// MIME data (text to UTF-8 with the desktop's line ends, the HTML header taken off).
QByteArray Rendered(uint32_t format, const std::vector<uint8_t> &block, const QString &mime) {
    QMimeData scratch;
    gfx::qt::MimeSetBuffer(scratch, format, block.data(), block.size());
    return scratch.data(mime);
}

// Finds the source's format behind a MIME name and renders it on the spot, so each request reads
// the source again. An invalid QVariant means there is nothing to give.
QVariant TDragMimeData::retrieveData(const QString &mime, QMetaType type) const {
    if (!FSource) {
        return QMimeData::retrieveData(mime, type);
    }
    // A request for a QImage is answered with the picture whatever MIME name it carries.
    if (mime == QLatin1String("image/png") || type.id() == QMetaType::QImage) {
        std::unique_ptr<gfx::TBitmap> bitmap = FSource->GetBitmap();
        if (!bitmap) {
            return {};
        }
        const QImage image = gfx::qt::ImageOf(*bitmap);
        // A target inside Qt can take the image as it is; the PNG encoding below is only for those
        // that want bytes.
        if (type.id() == QMetaType::QImage) {
            return image;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
    if (mime == QLatin1String("text/uri-list")) {
        QMimeData scratch;
        gfx::qt::MimeSetFileNames(scratch, FSource->GetFileNames());
        return scratch.data(mime);
    }
    // The prefix covers both text names that formats offers, with and without the charset.
    const bool text = mime.startsWith(QLatin1String("text/plain"));
    const QString own = gfx::qt::MimeOwnName(mime);
    for (uint32_t f : FSource->EnumFormats()) {
        const bool match = text ? f == gfx::CF_UNICODETEXT
                                : (f != gfx::CF_TEXT && gfx::qt::MimeTypeOfFormat(f) == own);
        if (!match) {
            continue;
        }
        const std::optional<std::vector<uint8_t>> block = FSource->GetData(f);
        // The first matching format decides: if its block cannot be had now, later formats are not
        // tried.
        if (!block) {
            return {};
        }
        // Both text names give the same UTF-8 bytes, so the block is rendered under the plain name
        // for either.
        const QByteArray bytes = Rendered(f, *block, text ? QStringLiteral("text/plain") : own);
        return text && type.id() == QMetaType::QString ? QVariant(QString::fromUtf8(bytes))
                                                       : QVariant(bytes);
    }
    return {};
}

void TDragMimeData::Keep() {
    if (!FSource) {
        return;
    }
    // Everything is collected before Detach, because formats and retrieveData can reach the source
    // only while FSource is set. Asking for byte arrays makes the picture arrive as PNG, not as a
    // QImage.
    std::vector<std::pair<QString, QByteArray>> rendered;
    for (const QString &mime : formats()) {
        rendered.emplace_back(mime,
                              retrieveData(mime, QMetaType(QMetaType::QByteArray)).toByteArray());
    }
    Detach();
    for (const auto &[mime, bytes] : rendered) {
        // A type that rendered to nothing is not stored, so from here on formats no longer offers
        // it.
        if (!bytes.isEmpty()) {
            setData(mime, bytes);
        }
    }
}

// Data of a drop that came from elsewhere: read through the clipboard's conversions.
class TMimeDataObject : public TDataObject {
public:
    explicit TMimeDataObject(const QMimeData &data) : FData(data) {}
    std::vector<uint32_t> EnumFormats() override { return gfx::qt::MimeFormats(FData); }
    bool QueryFormat(uint32_t format) override { return gfx::qt::MimeHasFormat(FData, format); }
    std::optional<std::vector<uint8_t>> GetData(uint32_t format) override {
        // Tells a format that is absent (nullopt) from one that is present.
        if (!QueryFormat(format)) {
            return std::nullopt;
        }
        return gfx::qt::MimeGetBuffer(FData, format);
    }
    std::unique_ptr<gfx::TBitmap> GetBitmap() override {
        const QImage image = gfx::qt::MimeImage(FData);
        if (image.isNull()) {
            return nullptr;
        }
        auto bitmap = std::make_unique<gfx::TBitmap>();
        bitmap->SetPixelFormat(gfx::pf32bit);
        gfx::qt::SetImage(*bitmap, image);
        return bitmap;
    }
    std::vector<rtl::UnicodeString> GetFileNames() override {
        return gfx::qt::MimeFileNames(FData);
    }

private:
    // Borrowed from the drop event, so the object must not outlive the handling of that event.
    const QMimeData &FData;
};

// The registered targets by control, at most one each. Both sides are bare addresses that the map
// does not own; an entry stays until RevokeDragDrop erases it.
std::map<const TControl *, IDropTarget *> &Targets() {
    static std::map<const TControl *, IDropTarget *> targets;
    return targets;
}

// Empty unless a test sets it; DoDragDrop takes an empty function to mean the real loop. The same
// holds for TestExec.
TDragLoopForTesting &TestLoop() {
    static TDragLoopForTesting loop;
    return loop;
}

TDragExecForTesting &TestExec() {
    static TDragExecForTesting exec;
    return exec;
}

// The data of the last drag under a replaced platform loop, kept as the platform keeps it.
std::unique_ptr<QMimeData> &LastDragData() {
    static std::unique_ptr<QMimeData> data;
    return data;
}

// Builds the MK_ flags a target expects from Qt's state: the left button held with Ctrl gives
// MK_LBUTTON and MK_CONTROL together.
uint32_t KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    uint32_t f = 0;
    f |= (buttons & Qt::LeftButton) ? uint32_t(MK_LBUTTON) : 0;
    f |= (buttons & Qt::RightButton) ? uint32_t(MK_RBUTTON) : 0;
    f |= (buttons & Qt::MiddleButton) ? uint32_t(MK_MBUTTON) : 0;
    f |= (mods & Qt::ShiftModifier) ? uint32_t(MK_SHIFT) : 0;
    f |= (mods & Qt::ControlModifier) ? uint32_t(MK_CONTROL) : 0;
    f |= (mods & Qt::AltModifier) ? MK_ALT : 0;
    return f;
}

constexpr uint32_t AllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// Our effect numbers are Qt's drop actions.
void Answer(QDropEvent &e, uint32_t effect) {
    // Drops what the source does not allow. With copy and move possible (1 + 2 = 3), a target that
    // answers link (4) is left with 0 and the event is refused.
    effect &= AllEffects & uint32_t(e.possibleActions());
    if (effect == DROPEFFECT_NONE) {
        e.ignore();
        return;
    }
    // Qt takes a single action, while a target may leave several bits set. Move wins over copy and
    // copy over link, so an untouched 3 becomes 2, a move.
    const uint32_t one = (effect & DROPEFFECT_MOVE)   ? DROPEFFECT_MOVE
                         : (effect & DROPEFFECT_COPY) ? DROPEFFECT_COPY
                                                      : DROPEFFECT_LINK;
    e.setDropAction(Qt::DropAction(one));
    e.accept();
}

} // namespace

namespace qt {

// Turns a Qt drag event into the matching call on the control's registered target and writes the
// target's effect back into the event. False means that no target is registered and the event was
// left alone.
bool DeliverDrag(TControl &control, QEvent *event) {
    auto at = Targets().find(&control);
    if (at == Targets().end()) {
        return false;
    }
    IDropTarget &target = *at->second;
    // Handled before the cast below, since a leave event is not a QDropEvent and carries neither
    // position nor data.
    if (event->type() == QEvent::DragLeave) {
        target.DragLeave();
        return true;
    }
    auto &e = *static_cast<QDropEvent *>(event);
    const QPoint local = e.position().toPoint();
    const gfx::TPoint o = control.GetClientOffset();
    // Qt's position counts from the widget's corner. Taking off the client offset gives client
    // coordinates: with an offset of (2, 20), widget point (12, 25) is client point (10, 5), which
    // then goes to the screen.
    const gfx::TPoint pt = control.ClientToScreen({local.x() - o.X, local.y() - o.Y});
    const uint32_t keys = KeyStateOf(e.buttons(), e.modifiers());
    uint32_t effect = uint32_t(e.possibleActions()) & AllEffects;
    // A drag started in this process hands the target the source's own data object, with no trip
    // through MIME. Once that data is detached, Source is nullptr and its stored bytes are read
    // like foreign data.
    const auto *ours = dynamic_cast<const TDragMimeData *>(e.mimeData());
    std::unique_ptr<TMimeDataObject> theirs;
    TDataObject *data = ours ? ours->Source() : nullptr;
    if (!data && e.mimeData()) {
        theirs = std::make_unique<TMimeDataObject>(*e.mimeData());
        data = theirs.get();
    }
    if (event->type() == QEvent::DragMove) {
        // DragOver takes no data object, so a move is passed on even when there is no data.
        target.DragOver(keys, pt, effect);
    } else if (!data) {
        effect = DROPEFFECT_NONE;
    } else if (event->type() == QEvent::DragEnter) {
        target.DragEnter(*data, keys, pt, effect);
    } else {
        target.Drop(*data, keys, pt, effect);
    }
    Answer(e, effect);
    return true;
}

} // namespace qt

bool RegisterDragDrop(TControl &control, IDropTarget *target) {
    QWidget *w = qt::WidgetOf(control);
    // A second registration is refused and the first target stays in place.
    if (!w || !target || Targets().count(&control)) {
        return false;
    }
    Targets()[&control] = target;
    // Qt sends drag events only to widgets that accept drops.
    w->setAcceptDrops(true);
    return true;
}

void RevokeDragDrop(TControl &control) {
    if (Targets().erase(&control) > 0) {
        // The window may be gone already; the entry is erased in either case.
        if (QWidget *w = qt::WidgetOf(control)) {
            w->setAcceptDrops(false);
        }
    }
}

uint32_t DoDragDrop(TControl &source, TDataObject &data, uint32_t okEffects) {
    // This hook replaces the whole function, the window check included.
    if (TestLoop()) {
        return TestLoop()(source, data, okEffects);
    }
    QWidget *w = qt::WidgetOf(source);
    if (!w) {
        return DROPEFFECT_NONE;
    }
    // The data belongs to the QDrag, or to LastDragData under a test, and may be deleted during
    // the loop. The QPointer then turns to nullptr, which the check after the loop relies on.
    QPointer<TDragMimeData> mime = new TDragMimeData(data);
    uint32_t action = DROPEFFECT_NONE;
    bool elsewhere = true; // dropped outside this process, or not dropped
    if (TestExec()) {
        // Takes ownership and deletes the data of the previous drag.
        LastDragData().reset(mime.data());
        action = TestExec()(okEffects);
    } else {
        // Qt deletes the drag when its data is no longer asked for, which may be after the
        // loop: a program that took the drop asks for it then.
        auto *drag = new QDrag(w);
        drag->setMimeData(mime);
        action = uint32_t(drag->exec(Qt::DropActions(int(okEffects & AllEffects))));
        elsewhere = drag->target() == nullptr;
    }
    // Qt can report a move as TargetMoveAction, 0x8002; the mask brings it back to 2,
    // DROPEFFECT_MOVE.
    action &= AllEffects;
    if (mime) {
        // A drop inside this process read the source during the loop, and a cancelled drag needs
        // no data, so only a drop elsewhere pays for rendering every format.
        if (action != DROPEFFECT_NONE && elsewhere) {
            mime->Keep();
        }
        // Needed on the paths without Keep: the MIME data may live on after this call, while the
        // caller's data object need not.
        mime->Detach();
    }
    return action;
}

void SetDragLoopForTesting(TDragLoopForTesting loop) {
    TestLoop() = std::move(loop);
}

void SetDragExecForTesting(TDragExecForTesting exec) {
    TestExec() = std::move(exec);
    // Data left by a drag under the earlier function must not reach a later
    // DropLastDragElsewhereForTesting.
    LastDragData().reset();
}

namespace {

// Sends enter, move and then drop or leave straight to the widget, each handled before the next
// goes out. The result is the effect the target settled on.
uint32_t SendDrag(TControl &target, const QMimeData &mime, gfx::TPoint client, TShiftState shift,
                  uint32_t okEffects, bool drop) {
    QWidget *w = qt::WidgetOf(target);
    if (!w) {
        return DROPEFFECT_NONE;
    }
    const gfx::TPoint o = target.GetClientOffset();
    // The reverse of the step in DeliverDrag, which subtracts the same offset again.
    const QPoint p(client.X + o.X, client.Y + o.Y);
    const auto actions = Qt::DropActions(int(okEffects & AllEffects));
    const Qt::MouseButtons buttons = Qt::LeftButton;
    Qt::KeyboardModifiers mods;
    mods.setFlag(Qt::ShiftModifier, shift.Contains(ssShift));
    mods.setFlag(Qt::ControlModifier, shift.Contains(ssCtrl));
    mods.setFlag(Qt::AltModifier, shift.Contains(ssAlt));
    QDragEnterEvent enter(p, actions, &mime, buttons, mods);
    QCoreApplication::sendEvent(w, &enter);
    // A target that refuses the enter hears nothing more, not even a leave.
    if (!enter.isAccepted()) {
        return DROPEFFECT_NONE;
    }
    QDragMoveEvent move(p, actions, &mime, buttons, mods);
    QCoreApplication::sendEvent(w, &move);
    if (!drop) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(w, &leave);
        // The leave carries no effect, so the answer given to the move is returned.
        return move.isAccepted() ? uint32_t(move.dropAction()) : DROPEFFECT_NONE;
    }
    QDropEvent dropEvent(QPointF(p), actions, &mime, buttons, mods);
    QCoreApplication::sendEvent(w, &dropEvent);
    return dropEvent.isAccepted() ? uint32_t(dropEvent.dropAction()) & AllEffects : DROPEFFECT_NONE;
}

} // namespace

uint32_t DragOverControlForTesting(TControl &target, TDataObject &data, gfx::TPoint client,
                                   TShiftState shift, uint32_t okEffects, bool drop) {
    // Being a TDragMimeData, it lets DeliverDrag hand the target this very data object.
    TDragMimeData mime(data);
    return SendDrag(target, mime, client, shift, okEffects, drop);
}

uint32_t DropLastDragElsewhereForTesting(TControl &target, gfx::TPoint client, TShiftState shift,
                                         uint32_t okEffects) {
    // Nothing is kept before the first drag under a replaced loop, or once SetDragExecForTesting
    // was called again.
    if (!LastDragData()) {
        return DROPEFFECT_NONE;
    }
    // What another program reads: each offered type's bytes, asked for one by one.
    QMimeData copy;
    for (const QString &type : LastDragData()->formats()) {
        copy.setData(type, LastDragData()->data(type));
    }
    return SendDrag(target, copy, client, shift, okEffects, true);
}

uint32_t DragMimeOverControlForTesting(TControl &target, const TMimeItems &items,
                                       gfx::TPoint client, TShiftState shift, uint32_t okEffects,
                                       bool drop) {
    QMimeData mime;
    for (const auto &[type, bytes] : items) {
        mime.setData(QString::fromStdString(type), QByteArray::fromStdString(bytes));
    }
    return SendDrag(target, mime, client, shift, okEffects, drop);
}

} // namespace ui
