#include "command/opdefs_picture_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_file_support.h"
#include "model/DragC.h"
#include "model/DragImageC.h"
#include "model/TransactionC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpictureC.h"
#include "view/PVviewC.h"

#include <QFileInfo>
#include <QImageReader>

#include <memory>

namespace {

// Image flags: a box from the press that keeps the image's ratio, or a box that travels with the pointer.
constexpr int32_t kRatioImage = 0x41801A;
constexpr int32_t kRatioCorner = 0x40001A;
constexpr int32_t kTravellingImage = 0x1E02;
constexpr const char* kUndoName = "Insert Picture";

// What the last set-up measured; the insertion that follows reads it.
struct PictureStateT {
    int32_t width = 0;
    int32_t height = 0;
    bool keepRatio = false;
};
PictureStateT picture;

QString picturePath(const OpContextT& context) {
    return QString::fromStdString(context.directory.str()) + "/" + QString::fromStdString(context.fileName.str());
}

// The pixel size of the image in the file; an invalid size, and a message naming the file, when it cannot
// be read as an image.
QSize readImageSize(const QString& path) {
    QImageReader reader(path);
    // Decoding the whole image finds files that are cut short, not only those with a wrong header.
    const QImage image = reader.read();
    if (!image.isNull()) return image.size();
    const QString why = QFileInfo::exists(path) ? reader.errorString() : opdefs_tr("The file does not exist.");
    showWarningMessage(opdefs_tr(kUndoName),
                       opdefs_tr("The picture file \"%1\" cannot be read:\n%2").arg(path, why));
    return QSize();
}

} // namespace

QSize opdefs_picture_page_size(const QSize& pixels, int32_t screenPixelsPerInch, int32_t unitsPerInch) {
    if (screenPixelsPerInch <= 0) return QSize();
    const double s = double(screenPixelsPerInch);
    return QSize(int32_t(double(unitsPerInch) * pixels.width() / s),
                 int32_t(double(unitsPerInch) * pixels.height() / s));
}

PVopResultE opdefs_picture_drag_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                     OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    PVviewC* view = current->front().MainView();
    DragC* drag = (*context)->drag;
    // DragInit runs before this in both op lists; without a view there is nothing to show the box in.
    if (!view || !drag) return PVopCancelE;
    const QSize pixels = readImageSize(picturePath(**context));
    if (!pixels.isValid()) return PVopCancelE;

    PVvalT internal;
    view->Get("InternalResolution", internal);
    const int32_t screen = view->PortLengthToExtent(int32_t(view->ScreenResolution()));
    const QSize units = opdefs_picture_page_size(pixels, screen, internal.AsInt());
    picture.width = units.width();
    picture.height = units.height();
    const PVpointT corner = PVpointT::Init(picture.width, picture.height);
    if (mouse && mouse->eventType == MouseInC::LeftDragStartE) {
        drag->AddImage(kRatioImage, PVpointT(), corner, 0);
        drag->Arm(DragC::StartOnDragE | DragC::EndOnDragStopE, *view);
        picture.keepRatio = true;
    } else {
        drag->AddImage(kTravellingImage, PVpointT(), corner, 0);
        // The table's word also carries 0x20, a flag the drag controller does not know; it is left out.
        drag->Arm(DragC::StartOnMoveE | DragC::EndOnDragStartE, *view);
        picture.keepRatio = false;
    }
    opdefs_install_insert_snap(mouse, action, key);
    return PVopPushDragCmdE;
}

PVopResultE opdefs_insert_picture(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    PVcontextT* current = opdefs_drag_context();
    if (!current || !mouse || !context || !*context || !(*context)->drag) return PVopCancelE;
    const DragC& drag = *(*context)->drag;
    const PVpointT s = drag.startPoint, e = drag.dropPoint;
    if (s.x == e.x || s.y == e.y) return PVopNullE;

    PVrectT r;
    if (picture.keepRatio) {
        DragImageCarC ratio(kRatioCorner, s, PVpointT::Init(s.x + picture.width, s.y + picture.height));
        const PVpointT k = ratio.ConstrainCorner(
            PVpointT::Init(e.x - (s.x + picture.width), e.y - (s.y + picture.height)));
        r = PVrectT::FromPoints(s, k);
    } else {
        r = PVrectT::Init(e.y, e.x, e.y + picture.height, e.x + picture.width);
    }
    auto made = std::make_unique<PVpictureC>();
    made->SetBbox(r);
    made->SetImageName(StringC(picturePath(**context).toStdString()));

    PVctxEntryT& entry = current->front();
    PVvalT pageId;
    if (!entry.window || !entry.window->Get("ActiveViewPageId", pageId)) return PVopErrorE;
    XactionIDC record = opdefs_drag_add_kid(entry.contextObject, made.get());
    if (record.IsEmpty()) return PVopNullE;
    PVpictureC* inserted = made.release();
    const PVvalT where = opdefs_drag_context_value(*current);
    if (entry.selectOwner) entry.selectOwner->Set("UnselectAll", PVvalT::Null());
    if (entry.undoStack) {
        entry.undoStack->Begin(kUndoName);
        record.SetUndoContexts(where);
        record.SetRedoContexts(where);
        entry.undoStack->AddRecord(record);
        entry.undoStack->End(kUndoName);
    }
    inserted->Set("Draw", where);
    if (entry.document) entry.document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    return PVopNullE;
}
