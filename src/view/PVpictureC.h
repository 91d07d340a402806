// A box on a page that shows an image, a named icon or an image file, scaled to the box, optionally
// keeping the image's width-to-height ratio and optionally with the box outline.
#pragma once

#include "view/BoxC.h"

#include <QPixmap>

#include <memory>

class PVpictureC : public BoxC {
public:
    static constexpr int32_t kGoType = 39;

    PVpictureC();
    // The box, both names, the flags and the cache directory; no pixmaps. The type defaults apply again.
    PVpictureC(const PVpictureC& o);
    ~PVpictureC() override = default;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int LoadData(PVviewC* view, CallContextT* context) override;

    // The image as loaded, loading it when needed; null when it cannot be had.
    const QPixmap* LoadPixmap();
    QString DocumentRelativeName(const QString& name) const;
    // The image scaled to the box in that view, or null.
    const QPixmap* GetScaledPixmap(PVviewC* view);

    const StringC& ImageName() const { return imageName_; }
    void SetImageName(const StringC& name);
    bool LockAspectRatio() const { return lockAspectRatio_; }
    void SetLockAspectRatio(bool on) { lockAspectRatio_ = on; }
    bool UseCachedFile() const { return useCachedFile_; }
    void SetUseCachedFile(bool on) { useCachedFile_ = on; }
    bool DrawRectangle() const { return drawRectangle_; }
    void SetDrawRectangle(bool on) { drawRectangle_ = on; }
    bool Refit() const { return refit_; }
    void SetRefit(bool on) { refit_ = on; }

private:
    void ReadTypeDefaults();
    void DropPixmaps();

    StringC imageName_;
    StringC secondName_;
    bool autoUpdate_ = false;
    bool lockAspectRatio_ = true;
    bool useCachedFile_ = false;
    StringC cacheDirectory_ = "data/picture_cache";
    bool drawRectangle_ = true;
    std::unique_ptr<QPixmap> loaded_;
    std::unique_ptr<QPixmap> scaled_;
    bool refit_ = false;
};
