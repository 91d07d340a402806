// The rubber band of a selected plot resized by a corner stays visible along the edges that do not move,
// where it would otherwise lie on the plot's selection outline, drawn in the same XOR style.
#include "DragWorldTest.h"

#include "model/PVgocFactoryC.h"
#include "plot/RcsC.h"
#include "plotdev/GPlot.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "trace/pvs_plot_kinds.h"
#include "ui/GraphC.h"
#include "ui/WinInstC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <QImage>
#include <QPainter>

namespace {

class PlotResizeFrame : public DragWorldTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DragWorldTest::SetUp();
        pvs_register_plot_kinds();
    }
    RcsC* AddPlot(const PVrectT& box) {
        PVgocFactoryC factory(&Page());
        auto* plot = dynamic_cast<RcsC*>(factory.create(GetParam(), PVvalT::Null(), PVvalT::Null()));
        EXPECT_TRUE(plot);
        if (!plot) return nullptr;
        EXPECT_FALSE(Page().AddKid(plot).IsEmpty());
        plot->Set("Bbox", PVvalT::InitRect(box));
        plot->Draw(Entry().MainView(), nullptr);
        return plot;
    }
    QImage Screen() {
        GPlot* device = Ui()->Graph()->device();
        EXPECT_NE(device, nullptr);
        return static_cast<QImage*>(gwinqt_getPainter(device)->device())->copy();
    }
};

// The pixels of the column within a few rows of the device point that are not paper.
int inkNear(const QImage& image, const PVpointT& device, QRgb paper) {
    int ink = 0;
    for (int dy = -6; dy <= 6; ++dy)
        ink += image.pixel(device.x, device.y + dy) != paper;
    return ink;
}

// While a corner is dragged in along the bottom edge, the frame adds a line next to the region's border
// and the selection outline on both edges it keeps; drawn on the border, it would erase it instead.
TEST_P(PlotResizeFrame, TheFrameShowsOnTheEdgesTheCornerDragKeeps) {
    RcsC* plot = AddPlot(PVrectT::Init(1000, 1000, 4000, 4500));
    ASSERT_TRUE(plot);
    const PVrectT r = plot->GetPageRegion();
    Mouse(MouseInC::LeftClickE, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(plot->HasFlag(PVbaseC::FlagHighlightedE));
    const QImage selected = Screen();
    const int32_t right = r.right - (r.right - r.left) / 4;
    Mouse(MouseInC::LeftDragStartE, r.right, r.bottom);
    Mouse(MouseInC::LeftDragE, (r.right + right) / 2, r.bottom);
    Mouse(MouseInC::LeftDragE, right, r.bottom);
    const QImage during = Screen();
    const PVviewC* view = win->ViewOwner()->ActiveView();
    const PVpointT top = view->PortToDevice(PVpointT::Init((r.left + right) / 2, r.top));
    const PVpointT bottom = view->PortToDevice(PVpointT::Init((r.left + right) / 2, r.bottom));
    ASSERT_GE(top.y, 20);
    const QRgb paper = selected.pixel(top.x, top.y - 20);
    EXPECT_GT(inkNear(during, top, paper), inkNear(selected, top, paper)) << "top edge";
    EXPECT_GT(inkNear(during, bottom, paper), inkNear(selected, bottom, paper)) << "bottom edge";
    Key(KeyInC::EscapeE);
    EXPECT_EQ(inkNear(Screen(), top, paper), inkNear(selected, top, paper)) << "the frame is gone after Escape";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlotResizeFrame, testing::Values("Plot", "SliderPlot"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
