// Traces of every type drawn by a rectangular plot: the spectral path chosen by the point count, the
// density colour run over the sweeps, bus value texts between the transitions, safe settings; and a
// digital and a bus display of a real ngspice transient (a 4-bit counter) painted at 1920 pixels.
#include "../data/TableLinkC.h"
#include "../plot/PlotTestSupport.h"
#include "../view/ViewTestSupport.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "model/PVgocFactoryC.h"
#include "plot/RcsC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/TextC.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// A result of bus words over a time sweep, standing for a simulator's server (equations do not build
// multi-word integers).
class WordsLinkC : public TableLinkC {
public:
    // The bit width travels with the result as its "length" attribute, while the words stay in
    // this object. The words need at least one entry per time, because reads index them by sample
    // number.
    WordsLinkC(std::vector<double> times, std::vector<uint32_t> w, int bits)
        : words(std::move(w)), bits_(bits) {
        ResultT r = Sweep(std::move(times), 1, QYwideT);
        r.innerName = "time";
        r.depAttributes = {{"length", std::to_string(bits)}};
        results["bus"] = r;
    }
    // Only type 6 reads, the bit fields, are answered here; every other type, the sweep's plain
    // numbers among them, goes to the base class. For type 6, `out` is an array of `count`
    // pointers, one per requested sample, each to a buffer big enough for the bits rounded up to
    // whole bytes.
    int ReadDependentData(ExprHandleT h, int type, const IndexVectorT& index, int64_t start, int64_t count,
                          int n, int dep, void* out, std::vector<int32_t>& invalid, int32_t& colour,
                          int bytes) override {
        if (type != 6)
            return TableLinkC::ReadDependentData(h, type, index, start, count, n, dep, out, invalid, colour,
                                                 bytes);
        // A bit field, most significant bit first.
        for (int64_t i = 0; i < count; ++i) {
            // `out` is indexed from the start of the requested block, the words from the start of
            // the sweep, hence `i` here and `start + i` below.
            uint8_t* field = static_cast<uint8_t**>(out)[i];
            // The loop below only sets bits, so old contents must be cleared first. 4 bits take 3
            // / 8 + 1 = 1 byte, 32 bits take 31 / 8 + 1 = 4.
            std::memset(field, 0, size_t((bits_ - 1) / 8 + 1));
            // With 4 bits and the word 0xA (1010), j = 0 tests bit 3 and sets 0x80, j = 2 tests
            // bit 1 and sets 0x20, so the byte becomes 0xA0: the value sits at the top of the
            // byte, not at the bottom.
            for (int j = 0; j < bits_; ++j)
                if ((words[size_t(start + i)] >> (bits_ - 1 - j)) & 1u)
                    field[j >> 3] |= uint8_t(0x80u >> (j & 7));
        }
        return 1;
    }
    std::vector<uint32_t> words;

private:
    // Must lie between 1 and 32, as the words are 32 bits wide and are shifted by up to bits_ - 1.
    int bits_;
};

// A transient result file: time and one voltage, as the simulator writes it in ASCII.
std::string rawText(const std::vector<std::pair<double, double>>& points) {
    // Numbers go out in the stream's default format, six significant digits, so points that differ
    // only beyond that would come out equal.
    std::ostringstream raw;
    raw << "Title: t\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: "
        << points.size() << "\nVariables:\n\t0\ttime\ttime\n\t1\tv(a)\tvoltage\nValues:\n";
    for (size_t i = 0; i < points.size(); ++i)
        raw << " " << i << "\t" << points[i].first << "\n\t" << points[i].second << "\n";
    return raw.str();
}

// One text call read back from the device's recording, with its position in world coordinates.
struct TextT {
    int x = 0, y = 0, size = 0;
    bool rotated = false;
    std::string text;
};

// Fixture that holds one document page, one device and one view on it. Plots belong to the page
// rather than to the device, so a test can draw them on a recording device first and then open an
// image device and draw the same plots again.
class TypedTraces : public plottest::PlotTest {
protected:
    tracetest::TraceDataT runs;
    viewtest::DefaultsScope viewDefaults{{{"DrawResolution", 100}}};
    PVpageOwnerC document;
    std::unique_ptr<GPlot, viewtest::DevCloser> dev;
    // Passes the device to the view as a plain pointer; `dev` remains the owner. The view
    // therefore has to go before the device wherever either is replaced.
    std::shared_ptr<PVdeviceRefT> holder;
    std::unique_ptr<PVviewC> view;
    // Keeps links made by a test alive for the rest of it, because the expressions are given only
    // a pointer to them.
    std::vector<std::unique_ptr<DSScommC>> links;
    // Read by OpenDevice, so a test that wants another size sets these first and then opens the
    // device again.
    int width = 800, height = 600;

    void SetUp() override {
        PlotTest::SetUp();
        SetGlobal("DrawResolution", PVvalT::InitInt(100));
        SetGlobal("PlotWidth", PVvalT::InitInt(400));
        SetGlobal("PlotHeight", PVvalT::InitInt(300));
        // Style values are keyed by object type and attribute name. They are entered after the
        // base set-up and before the first plot is made.
        auto& v = plottest::standIn().values;
        v[{PVaxisC::kGoType, "TickFontSize"}] = PVvalT::InitInt(12);
        v[{PVaxisC::kGoType, "FontSize"}] = PVvalT::InitInt(12);
        v[{LcsC::kGoType, "TitleFontSize"}] = PVvalT::InitInt(14);
        v[{TextC::kGoType, "FontSize"}] = PVvalT::InitInt(12);
        v[{PVtraceC::kGoType, "FontSize"}] = PVvalT::InitInt(14);
        v[{PVtraceC::kGoType, "LineThick"}] = PVvalT::InitInt(2);
        v[{PVtraceC::kGoType, "SymbolSize"}] = PVvalT::InitInt(6);
        v[{PVtraceC::kGoType, "TotalNumberOfDensityColors"}] = PVvalT::InitInt(105);
        v[{PVtraceC::kGoType, "ClipTracesOnOff"}] = PVvalT::InitInt(1);
        v[{PVtraceC::kGoType, "SpectralArrowheadsOnOff"}] = PVvalT::InitInt(1);
        pvs_register_plot_kinds();
        OpenDevice(GPLOT_RECORD, nullptr);
    }
    void TearDown() override {
        // The plots go first, while the view and the device they were drawn on still exist; the
        // base class is torn down last.
        document.Pages().at(0)->DeleteAllKids();
        // The draw batch is one instance for the whole process. Emptying it and resetting its
        // current entry and nesting depth keeps a test that stopped halfway through a draw from
        // affecting the next one.
        PVdrawBatchT& b = PVdrawBatchT::Instance();
        b.ClearAll();
        b.current = nullptr;
        b.nesting = 0;
        view.reset();
        dev.reset();
        PlotTest::TearDown();
    }
    void OpenDevice(int type, const char* file) {
        // The old view holds a pointer to the old device, so it is dropped before the device is
        // replaced. The old recording goes with that device: texts and lines must be read before
        // another one is opened.
        view.reset();
        dev.reset(gplot_open(type, file, 0, 0, nullptr, width, height));
        // As a window sets it up: the device's world runs upward, the view's extent is turned over.
        gplot_set_world(dev.get(), 0, 0, width, height);
        holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        // The rectangles are given as top, left, bottom, right. At 800 by 600 the first has top
        // 600 and bottom 0, the second top 0 and bottom 600, which is what turns y over.
        view = std::make_unique<PVviewC>(PVrectT::Init(height, 0, 0, width),
                                         PVrectT::Init(0, 0, height, width), 1.0, 1);
        view->SetDevice(holder);
    }
    // Closes the device (an image device writes its file), and the view that drew on it.
    void CloseDevice() {
        // The view goes before the device it points to. An image can be loaded only after this
        // call, and anything that needs the view must be worked out before it.
        view.reset();
        dev.reset();
    }
    // Returns a plot that stays owned by the page; callers must not delete it. The box is in the
    // order top, left, bottom, right.
    RcsC* MakePlot(const PVrectT& box) {
        PVgocFactoryC factory(document.Pages().at(0));
        // The factory returns a general object, and the cast gives null for anything but a
        // rectangular plot, which is reported and passed on to the caller.
        auto* plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        EXPECT_TRUE(plot);
        if (!plot) return nullptr;
        EXPECT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
        plot->SetBbox(box);
        return plot;
    }
    // A trace of the expression on the link, of the type (0: as the expression says).
    PVrectTraceC* AddTrace(RcsC* plot, DSScommC& link, const char* text, int32_t type) {
        // The expression is handed to the document's dataset object under a name that is unique
        // there, so several traces can show the same text. It is activated before the trace is
        // created, and a failure reports the expression's own message.
        PVdssObjC* dss = document.GetDatasetObject();
        auto* e = new PVexpressC(&link, dss->MakeUniqueExpressionName("t"), text, 0);
        dss->AddExpression(e);
        EXPECT_EQ(e->Activate(), 1) << text << ": " << e->ErrorMessage().str();
        auto* trace = dynamic_cast<PVrectTraceC*>(plot->CreateTrace(e, "X Axis", "Y Axis", 0));
        EXPECT_TRUE(trace);
        if (trace && type) {
            EXPECT_EQ(trace->Set("TraceType", PVvalT::InitInt(type)), 1);
        }
        return trace;
    }
    DatasetLibraryC& Run(const std::string& name, const std::vector<std::pair<double, double>>& points) {
        // The name serves as file name, dataset name and key for the link, so each run within a
        // test needs its own.
        runs.Import(name + ".raw", rawText(points), DioSpiceRawK, name);
        return runs.Link(name);
    }
    // Stems and other single lines the device drew.
    int LinesDrawn() const {
        // A single line call counts as one. A segments call carries its number of segments first,
        // right after the 20 characters of "draw_segments_world ", so that number is added
        // instead.
        int n = 0;
        for (const std::string& l : gplot_get_recording(dev.get())) {
            if (l.rfind("draw_line_world ", 0) == 0) ++n;
            if (l.rfind("draw_segments_world ", 0) == 0) n += std::stoi(l.substr(20));
        }
        return n;
    }
    std::vector<TextT> Texts() const {
        std::vector<TextT> out;
        for (const std::string& l : gplot_get_recording(dev.get())) {
            // The trailing space in the prefix makes the whole call name match, not just the start
            // of a longer one.
            const bool rotated = l.rfind("write_rotated_ascii_text_world ", 0) == 0;
            if (!rotated && l.rfind("write_ascii_text_world ", 0) != 0) continue;
            // After the call name come x, y and size; whatever stands between them and the quoted
            // text is skipped.
            std::istringstream in(l.substr(l.find(' ') + 1));
            TextT t;
            in >> t.x >> t.y >> t.size;
            t.rotated = rotated;
            // The text runs from the first quote to the last one on the line, so quotes inside it
            // are kept.
            const size_t q = l.find('"');
            t.text = l.substr(q + 1, l.rfind('"') - q - 1);
            out.push_back(t);
        }
        return out;
    }
};

// 100 points still draw one line each, 100 in all, although only 50 screen points differ. At 101
// points the equal ones collapse: i / 2 runs from 0 to 50, which leaves 51 lines.
TEST_F(TypedTraces, ASpectralTraceOfMoreThan100PointsDrawsEachScreenPointOnce) {
    RcsC* plot = MakePlot(PVrectT::Init(50, 100, 550, 700));
    // Points in pairs at one x and one value: equal screen points.
    for (int n : {100, 101}) {
        std::vector<std::pair<double, double>> points;
        // Integer division makes the pairs: samples 0 and 1 are both (0, 1), samples 2 and 3 both
        // (1, 2), and the value cycles through 1, 2, 3. With 101 points the last one has no
        // partner.
        for (int i = 0; i < n; ++i)
            points.push_back({double(i / 2), 1 + (i / 2) % 3});
        PVrectTraceC* trace = AddTrace(plot, Run("pairs" + std::to_string(n), points), "v(a)", 2);
        // The full draw settles the axes the trace is placed by. Its recording is then cleared so
        // that axis and frame lines do not enter the count, and only the trace is drawn again.
        ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
        gplot_clear_recording(dev.get());
        trace->DrawByType(view.get(), nullptr);
        EXPECT_EQ(LinesDrawn(), n == 100 ? 100 : 51) << n << " points";
        // Empties the plot, so the second run is not drawn together with the first.
        trace->Set("Delete", PVvalT::InitInt(1));
        plot->DeleteAllKids();
    }
}

TEST_F(TypedTraces, DensityColoursAdvanceAfterEveryGroupOfSweeps) {
    RcsC* plot = MakePlot(PVrectT::Init(50, 100, 550, 700));
    runs.ImportSteppedRaw("run", 20, 10);
    PVrectTraceC* trace = AddTrace(plot, runs.Link("run"), "v(a)", 8);
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    ASSERT_EQ(trace->Segments().size(), 20u);
    struct {
        int32_t colours;
        // Numbers of the sweeps after which the colour cursor moves. With 5 colours, the entry 5
        // means that sweep 6 is the first with a new cursor: the groups are sweeps 0-5, 6-10,
        // 11-15 and 16-19.
        std::vector<int32_t> changesAfter;
    } cases[] = {
        {5, {5, 10, 15}},
        {20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        // No groups to divide into: a colour per sweep, as with enough colours.
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {-4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const auto& c : cases) {
        trace->Set("NumberOfDensityColors", PVvalT::InitInt(c.colours));
        // The cursor is state kept in the trace from one call to the next, and the draw at the end
        // of each case uses it too. Without the reset a case would start where the previous one
        // stopped.
        trace->ResetStyleSequence(8);
        std::vector<int32_t> cursor;
        for (int32_t i = 0; i < 20; ++i) {
            // The style itself is not used; the call is made for its effect on the cursor, so the
            // sweeps have to be asked for in order from 0.
            trace->GetSubTraceStyle(*trace->Segments()[size_t(i)], 8, i, 0);
            cursor.push_back(trace->CachedDensityIndex());
        }
        // A change seen at sweep i is noted as i - 1, the last sweep of the old colour, to match
        // the table above.
        std::vector<int32_t> changes;
        for (int32_t i = 1; i < 20; ++i)
            if (cursor[size_t(i)] != cursor[size_t(i - 1)]) changes.push_back(i - 1);
        EXPECT_EQ(changes, c.changesAfter) << c.colours << " colours";
        // And the whole draw goes through.
        EXPECT_EQ(plot->Draw(view.get(), nullptr), 1);
    }
}

TEST_F(TypedTraces, ScatterAndDensityFilterOncePerWindow) {
    RcsC* plot = MakePlot(PVrectT::Init(50, 100, 550, 700));
    runs.ImportSteppedRaw("run", 3, 50);
    for (int32_t type : {4, 8}) {
        PVrectTraceC* trace = AddTrace(plot, runs.Link("run"), "v(a)", type);
        ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
        ASSERT_EQ(trace->ViewCaches().size(), 1u);
        // Kept to compare addresses: the second draw has to find this same entry instead of
        // building another.
        const PVtraceViewCacheT* entry = trace->ViewCaches()[0].get();
        // Counts the symbols left after filtering, over all sweeps. 150 points less two copies of
        // the shared first point make 148; a sweep without a list counts as none.
        size_t symbols = 0;
        for (const auto& s : trace->Segments())
            symbols += s->SymbolList() ? s->SymbolList()->size() : 0;
        // The three sweeps share their first point (time 0, value 0): the last sweep keeps it.
        EXPECT_EQ(symbols, 3u * 50 - 2) << type;
        ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
        EXPECT_EQ(trace->ViewCaches()[0].get(), entry) << "a redraw hits the cache";
        plot->DeleteAllKids();
    }
}

TEST_F(TypedTraces, BusValuesAreWrittenBetweenTheirTransitions) {
    RcsC* plot = MakePlot(PVrectT::Init(50, 100, 300, 700));
    std::vector<double> times;
    for (int i = 0; i < 12; ++i)
        times.push_back(i);
    // The word changes at samples 3, 7 and 10, giving four runs. 0x3 appears twice, apart, so
    // equal values must not be merged across the 0xA between them.
    const std::vector<uint32_t> words = {0x3, 0x3, 0x3, 0xA, 0xA, 0xA, 0xA, 0x3, 0x3, 0x3, 0xF, 0xF};
    links.push_back(std::make_unique<WordsLinkC>(times, words, 4));
    PVrectTraceC* trace = AddTrace(plot, *links.back(), "bus", 6);
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    const auto& seg = *trace->Segments().at(0);
    ASSERT_EQ(seg.Count(), 13) << "a point per sample and the closing point";
    // The display list, and the texts the device wrote from it.
    std::vector<std::string> values;
    for (const PVtraceLabelT& l : *seg.StringList())
        values.push_back(l.text.str());
    EXPECT_EQ(values, (std::vector<std::string>{"3", "A", "3", "F"}));
    // Holds everything the device wrote, axis texts included, so a bus value is looked up by its
    // text and not by its position in the list.
    const std::vector<TextT> written = Texts();
    // Each text lies between the transitions that hold its value: samples 0-3, 3-7, 7-10, 10-12.
    const int bounds[][2] = {{0, 3}, {3, 7}, {7, 10}, {10, 12}};
    const auto& p = seg.Points();
    // A wrong number of labels is only reported above and does not end the test, so the limit of 4
    // keeps the index inside the table of bounds.
    for (size_t i = 0; i < seg.StringList()->size() && i < 4; ++i) {
        const PVtraceLabelT& l = seg.StringList()->at(i);
        EXPECT_GT(l.at.x, p[size_t(bounds[i][0])].x) << values[i];
        EXPECT_LT(l.at.x, p[size_t(bounds[i][1])].x) << values[i];
        EXPECT_EQ(l.rotated, 0);
        EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                                [&l](const TextT& t) { return t.text == l.text.str(); }))
            << values[i] << " is written";
    }
    // A redraw in the same window reuses the display list.
    const PVtraceViewCacheT* entry = trace->ViewCaches().at(0).get();
    // Cleared so that the count below covers the second draw alone and can be compared with that
    // of the first.
    gplot_clear_recording(dev.get());
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    EXPECT_EQ(trace->ViewCaches().at(0).get(), entry);
    EXPECT_EQ(Texts().size(), written.size());
}

TEST_F(TypedTraces, ALongValueInANarrowSpanStandsUpright) {
    RcsC* plot = MakePlot(PVrectT::Init(50, 100, 400, 700));
    std::vector<double> times;
    std::vector<uint32_t> words;
    // The word changes at every sample, so each value has a span of one sample. The box is 600
    // units wide for 40 samples, about 15 units each at best, too few for eight hex digits side by
    // side.
    for (int i = 0; i < 40; ++i) {
        times.push_back(i);
        words.push_back(i % 2 ? 0xDEADBEEF : 0x12345678);
    }
    links.push_back(std::make_unique<WordsLinkC>(times, words, 32));
    PVrectTraceC* trace = AddTrace(plot, *links.back(), "bus", 6);
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    const PVlabelListT& labels = *trace->Segments().at(0)->StringList();
    // With no labels the loop below would pass without checking anything.
    ASSERT_FALSE(labels.empty());
    for (const PVtraceLabelT& l : labels)
        EXPECT_EQ(l.rotated, 1) << l.text.str();
    std::vector<TextT> upright;
    // Rotated texts may also come from the axes, so only the two known values are counted, one for
    // each label. This has to happen before the image device replaces the recording.
    for (const TextT& t : Texts())
        if (t.rotated && (t.text == "DEADBEEF" || t.text == "12345678")) upright.push_back(t);
    EXPECT_EQ(upright.size(), labels.size());
    QTemporaryDir dir;
    const std::string png = dir.path().toStdString() + "/upright.png";
    OpenDevice(GPLOT_IMAGE, png.c_str());
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    CloseDevice();
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    // The image lies in a temporary directory that is removed at the end of the test. Setting this
    // environment variable to a file name saves a copy for viewing.
    if (const char* keep = std::getenv("PVS_KEEP_BUS_PNG")) image.save(keep);
}

TEST_F(TypedTraces, BusTextFittingEndsAtAnyDrawResolution) {
    RcsC* plot = MakePlot(PVrectT::Init(50, 100, 300, 700));
    std::vector<double> times;
    std::vector<uint32_t> words;
    for (int i = 0; i < 40; ++i) {
        times.push_back(i);
        // The product wraps modulo 2^32. As the multiplier is odd, the 40 words all differ: i = 1
        // gives 2654435761, i = 2 wraps to 1013904226. So each sample starts a new value whose
        // text has to be fitted.
        words.push_back(uint32_t(i * 2654435761u));
    }
    links.push_back(std::make_unique<WordsLinkC>(times, words, 32));
    PVrectTraceC* trace = AddTrace(plot, *links.back(), "bus", 6);
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    // The point is that the calls return even for a zero or negative resolution; a fitting loop
    // that found no end would hang the test here.
    for (int32_t resolution : {50, 0, -72}) {
        SetGlobal("DrawResolution", PVvalT::InitInt(resolution));
        // With the cached display list still there, a draw in the same window would reuse it and
        // not fit the texts again. The single cache found afterwards shows that it was rebuilt.
        trace->DropAllViewCaches();
        trace->DrawByType(view.get(), nullptr);
        EXPECT_EQ(trace->ViewCaches().size(), 1u) << resolution;
    }
}

TEST_F(TypedTraces, EveryTypeDrawsInsideItsPlot) {
    // Three sweeps of a damped wave, one plot per type.
    std::string raw;
    // Three complete plots written one after another into one file make the sweeps. They share the
    // times 1 to 40 and differ in amplitude: 1, 2 and 3.
    for (int s = 0; s < 3; ++s) {
        raw += "Title: t\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: "
               "40\nVariables:\n"
               "\t0\ttime\ttime\n\t1\tv(a)\tvoltage\nValues:\n";
        for (int i = 0; i < 40; ++i)
            raw += " " + std::to_string(i) + "\t" + std::to_string(i + 1) + "\n\t" +
                   std::to_string((s + 1) * std::sin(i / 3.0) * std::exp(-i / 30.0)) + "\n";
    }
    runs.Import("wave.raw", raw, DioSpiceRawK, "wave");
    width = 1200;
    height = 800;
    OpenDevice(GPLOT_RECORD, nullptr);
    // Type 6 is left out, as it needs bus words; the tests with WordsLinkC cover it.
    const int32_t types[] = {2, 3, 4, 5, 7, 8};
    std::vector<RcsC*> plots;
    for (int k = 0; k < 6; ++k) {
        // Two columns and three rows: k = 3 gives top 300 and left 660, so the box ends at 500 and
        // 1140. The last row ends at 760, within the 800 of the device.
        const int32_t top = 40 + (k / 2) * 260, left = 100 + (k % 2) * 560;
        plots.push_back(MakePlot(PVrectT::Init(top, left, top + 200, left + 480)));
        PVrectTraceC* t = AddTrace(plots.back(), runs.Link("wave"), "v(a)", types[k]);
        t->Set("SymbolsOnOff", PVvalT::InitInt(1));
        t->Set("FillHistogramsOnOff", PVvalT::InitInt(1));
    }
    // The x axis shows up to 30 of 40: what lies beyond must be cut at the plot's edge.
    for (RcsC* p : plots) {
        ASSERT_EQ(p->Draw(view.get(), nullptr), 1);
        PVaxisC* x = p->FindAxisByName("X Axis");
        ASSERT_TRUE(x);
        // Autoscaling is switched off first so that the next draw keeps the range 0 to 30. The
        // points at 31 to 40 then lie beyond the right edge, and a trace that is not clipped would
        // leave ink there.
        x->Set("AutoscaleOnOff", PVvalT::InitInt(0));
        x->SetRange(0, 30);
        ASSERT_EQ(p->Draw(view.get(), nullptr), 1);
    }
    QTemporaryDir dir;
    const std::string png = dir.path().toStdString() + "/types.png";
    OpenDevice(GPLOT_IMAGE, png.c_str());
    // The plot regions in device pixels, while the device is open.
    std::vector<std::array<int, 4>> boxes;
    // The regions are converted through each plot's inner view, which needs the open device, so
    // they are collected before CloseDevice.
    for (RcsC* p : plots) {
        ASSERT_EQ(p->Draw(view.get(), nullptr), 1);
        const PVrectT r = p->GetPlotRegion();
        std::unique_ptr<PVviewC> inner = p->MakeInnerView(view.get());
        ASSERT_TRUE(inner);
        const PVpointT a = inner->PortToDevice({r.left, r.top}), b = inner->PortToDevice({r.right, r.bottom});
        // Converting to device pixels can swap top and bottom, so the corners are sorted into
        // left, top, right, bottom, the order in which they are unpacked below.
        boxes.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    CloseDevice();
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    if (const char* keep = std::getenv("PVS_KEEP_TYPES_PNG")) image.save(keep);
    // Dark pixels in a box of device pixels (inclusive).
    auto inked = [&image](int left, int top, int right, int bottom) {
        int n = 0;
        // The box is cut to the image, so a strip beyond a plot near the border does not read
        // outside it.
        for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x)
            for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
                n += qGray(image.pixel(x, y)) < 160;
        return n;
    };
    for (size_t k = 0; k < plots.size(); ++k) {
        // Going 3 pixels inward leaves out the frame. The strip on the right starts 12 pixels past
        // the edge and ends at 40, which for the left column stays inside the gap of 80 between
        // the boxes (580 to 660).
        const auto [left, top, right, bottom] = boxes[k];
        // The trace shows inside its plot, and is cut at the plot's right edge (frame and grid left out).
        EXPECT_GT(inked(left + 3, top + 3, right - 3, bottom - 3), 200) << "type " << types[k];
        EXPECT_EQ(inked(right + 12, top, right + 40, bottom), 0) << "type " << types[k];
    }
}

// Simulates the counter with ngspice into the directory; false (with the reason) when it cannot.
bool simulateCounter(const QString& dir, std::string& why) {
    const QString ngspice = QStandardPaths::findExecutable("ngspice");
    // The comma expression stores the reason and then yields false, so the caller gets both from
    // one return.
    if (ngspice.isEmpty()) return why = "ngspice is not installed (tools/install-deps installs it)", false;
    QProcess p;
    p.start(ngspice, {"-b", "-r", dir + "/counter.raw", QString(PVS_FIXTURES) + "/trace/counter.cir"});
    // The wait also fails when the program does not start or runs longer than 60 seconds; the
    // reason then holds whatever it wrote to standard output.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return why = "ngspice failed: " + p.readAll().toStdString(), false;
    return true;
}

std::string readBinary(const QString& path) {
    // Binary mode keeps the bytes as they are, since a raw file may hold binary numbers. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(TypedTraces, ACounterTransientShowsAsDigitalStepsAndABusAt1920Pixels) {
    std::string why;
    // ngspice writes counter.raw into the directory of the test's runs. When it is missing or
    // fails, the test is skipped with the reason instead of failing.
    if (!simulateCounter(QString::fromStdString(runs.Path("")), why)) GTEST_SKIP() << why;
    // The simulator's file already has the name counter.raw there, so its contents are imported
    // under a second file name.
    runs.Import("counter-copy.raw", readBinary(QString::fromStdString(runs.Path("counter.raw"))),
                DioSpiceRawK, "counter");
    DatasetLibraryC& link = runs.Link("counter");

    // The counter's word at every time point, from the four output voltages.
    PVexpressC time(&link, "time", "time", 0);
    ASSERT_EQ(time.Activate(), 1) << time.ErrorMessage().str();
    const int n = time.GetNumPoints(0);
    ASSERT_GT(n, 100);
    std::vector<double> times(time.GetRealData(0, PVexpressC::kDependent),
                              time.GetRealData(0, PVexpressC::kDependent) + n);
    // Starts at zero because each pass over a bit only adds its own. With v(b0) and v(b2) above
    // 2.5 volts and the others below, the word becomes 1 | 4 = 5.
    std::vector<uint32_t> words(size_t(n), 0);
    for (int bit = 0; bit < 4; ++bit) {
        PVexpressC v(&link, "b", StringC("v(b" + std::to_string(bit) + ")"), 0);
        ASSERT_EQ(v.Activate(), 1) << v.ErrorMessage().str();
        const double* volts = v.GetRealData(0, PVexpressC::kDependent);
        ASSERT_TRUE(volts);
        for (int i = 0; i < n; ++i)
            words[size_t(i)] |= volts[i] > 2.5 ? 1u << bit : 0u;
    }
    // Four bits make one hex digit, so the texts expected below are single characters.
    links.push_back(std::make_unique<WordsLinkC>(times, words, 4));

    width = 1920;
    height = 1080;
    OpenDevice(GPLOT_RECORD, nullptr);
    RcsC* digital = MakePlot(PVrectT::Init(60, 140, 640, 1860));
    RcsC* bus = MakePlot(PVrectT::Init(740, 140, 960, 1860));
    // Stacked one above the other: 6 volts apart.
    const char* stacked[] = {"v(clk)+24", "v(b0)+18", "v(b1)+12", "v(b2)+6", "v(b3)"};
    for (const char* s : stacked)
        AddTrace(digital, link, s, 5);
    PVrectTraceC* busTrace = AddTrace(bus, *links.back(), "bus", 6);
    ASSERT_EQ(digital->Draw(view.get(), nullptr), 1);
    ASSERT_EQ(bus->Draw(view.get(), nullptr), 1);

    // 20 clock periods: the counter runs 0 to F and on from 0.
    std::vector<std::string> values;
    for (const PVtraceLabelT& l : *busTrace->Segments().at(0)->StringList())
        values.push_back(l.text.str());
    // The comparison below reads 17 values without checking the length of the list, so a shorter
    // one has to stop the test here.
    ASSERT_GE(values.size(), 17u);
    // All 16 values and the first one again, which covers the wrap from F to 0. Values after these
    // are not compared.
    const std::vector<std::string> counting = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                               "9", "A", "B", "C", "D", "E", "F", "0"};
    EXPECT_TRUE(std::equal(counting.begin(), counting.end(), values.begin()))
        << ::testing::PrintToString(values);

    QTemporaryDir dir;
    const std::string png = dir.path().toStdString() + "/counter.png";
    // The same two plots are drawn again, this time into the image; their traces and data are
    // kept.
    OpenDevice(GPLOT_IMAGE, png.c_str());
    ASSERT_EQ(digital->Draw(view.get(), nullptr), 1);
    ASSERT_EQ(bus->Draw(view.get(), nullptr), 1);
    CloseDevice();
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1920);
    if (const char* keep = std::getenv("PVS_KEEP_PLOT_PNG")) image.save(keep);
    // Ink inside both plot regions.
    auto inked = [&image](const PVrectT& r) {
        // Looks at every second pixel in both directions, so the count is about a quarter of the
        // real ink, and the limits below are in those terms.
        int n = 0;
        for (int x = r.left; x <= r.right; x += 2)
            for (int y = r.top; y <= r.bottom; y += 2)
                n += qGray(image.pixel(x, y)) < 160;
        return n;
    };
    EXPECT_GT(inked(digital->GetPlotRegion()), 1000);
    EXPECT_GT(inked(bus->GetPlotRegion()), 500);
}

} // namespace
