// The x axis of a rectangular plot that gets its traces from "Plot Traces & Attributes" over the band-pass
// example's AC sweep (1 kHz up): a plot placed with the palette and an empty plot opened by a double click
// read over decades; a plot that had traces keeps the axis it had.
#include "BandPassWorldTest.h"

#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/SearchLineEdit.h"
#include "plot/PVaxisC.h"
#include "plot/RcsC.h"
#include "system/MouseInC.h"
#include "zsl/Autil.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <string>

namespace {

constexpr int32_t kRectKind = 118;

class DialogXAxis : public BandPassWorldTest {
protected:
    // The dialog adds the equation as a row and closes with OK.
    void AddOnOpening(const char* equation) {
        WhenTheDialogOpens([equation](PlotDialog& d) {
            d.equationBox->setText(equation);
            d.equationClicked();
            d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
        });
    }
    // The page's rectangular plot other than the example's, or null.
    RcsC* OtherPlot() {
        for (PVgocC* kid : Kids())
            if (auto* rcs = dynamic_cast<RcsC*>(kid); rcs && rcs != plot) return rcs;
        return nullptr;
    }
    static int32_t XScale(RcsC* p) {
        PVaxisC* x = p ? p->FindAxisByName("X Axis") : nullptr;
        return x ? x->Logarithmic() : -1;
    }
};

// Below the example's content, clear of everything on its page.
constexpr int32_t kFreeTop = 12000;

TEST_F(DialogXAxis, APlotPlacedWithThePaletteReadsAnAcSweepOverDecades) {
    AddOnOpening("v(out)");
    Action(kRectKind);
    Mouse(MouseInC::MoveE, 1000, kFreeTop);
    Mouse(MouseInC::LeftClickE, 1000, kFreeTop);
    ASSERT_EQ(dialogsWorked, 1);
    RcsC* made = OtherPlot();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TraceNames(made), std::vector<std::string>{"v(out)"});
    EXPECT_EQ(XScale(made), 1);
}

// An empty plot and the example's plot with its x axis made linear, each given a trace by the dialog: only
// the plot that had no traces takes the axis the data asks for.
TEST_F(DialogXAxis, AnEmptyPlotTakesDecadesAPlotWithTracesKeepsItsAxis) {
    ASSERT_NE(autil_perform("PVS_ZSL",
                            ("p = get_new(get(pvoId, \"CurrentPage\"), \"Plot\");"
                             "set(p, \"Left\", 500); set(p, \"Right\", 7000);"
                             "set(p, \"Top\", " + std::to_string(kFreeTop) + "); set(p, \"Bottom\", " +
                             std::to_string(kFreeTop + 4000) + ");"
                             "get_new(p, \"Axis\", 1, \"X Axis\"); get_new(p, \"Axis\", 2, \"Y Axis\");"
                             "set(p, \"InitPlot\", 0); p = NULL;")
                                .c_str()),
              0);
    RcsC* empty = OtherPlot();
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(XScale(empty), 0);
    plot->FindAxisByName("X Axis")->Set("Logarithmic", PVvalT::InitInt(0));
    ASSERT_EQ(XScale(plot), 0);

    const struct {
        RcsC* target;
        int32_t scale;
    } cases[] = {{empty, 1}, {plot, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target == plot ? "the example's plot" : "the empty plot");
        const int before = dialogsWorked;
        AddOnOpening("mag(v(out))");
        DoubleClickOn(c.target);
        ASSERT_EQ(dialogsWorked, before + 1);
        const std::vector<std::string> names = TraceNames(c.target);
        EXPECT_EQ(names.empty() ? "" : names.back(), "mag(v(out))");
        EXPECT_EQ(XScale(c.target), c.scale);
    }
}

} // namespace
