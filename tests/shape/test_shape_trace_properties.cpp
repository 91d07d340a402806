// Properties of the shape traces: the script blocks each kind writes, edges that cross over, the boolean
// rule (a value that is no boolean is refused and changes nothing), values of the wrong shape or type
// refused with the trace kept, the mask point check, the numeric test of a text, and the pointer's label.
#include "ShapeTraceWorld.h"

#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "shape/PVboxTraceC.h"
#include "shape/PVpointerTextC.h"
#include "shape/PVpointerTraceC.h"
#include "shape/PVsimGoalC.h"
#include "view/TextC.h"

#include "dataset/QYdebug.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

using G = PVgraphicalTraceC;

// Properties are set and read by name, as a script does it, and the checks cover both the answer
// and the state left behind.
class ShapeTraceProperties : public shapetest::ShapeTraceWorld {
protected:
    // A null arg leaves the variable name to the trace, which then writes goId; a text arg such as
    // lim becomes the name used in the set lines.
    static std::string Snapshot(GraphObjC* t, const PVvalT& arg = PVvalT::Null()) {
        PVvalT out;
        EXPECT_TRUE(t->Get("SelfSnapshot", out, arg));
        return out.AsString().str();
    }
    static int32_t GetInt(GraphObjC* t, const char* name, const PVvalT& arg = PVvalT::Null()) {
        PVvalT out;
        t->Get(name, out, arg);
        return out.AsInt();
    }
    // Builds a list of two lists, x first and y second, with every value as text. This is the
    // reverse of the order in plot_vs: x 1, 2 and y 4, 5 are written as plot_vs([4,5],[1,2]).
    static PVvalT Lists(std::vector<const char*> x, std::vector<const char*> y) {
        auto list = [](const std::vector<const char*>& items) {
            std::vector<PVvalT> values;
            for (const char* i : items) values.push_back(PVvalT::InitChars(i));
            // The pointers are collected only once values has its full size, since a later
            // push_back could move the elements and leave the pointers dangling.
            PVvalT::ListT raw;
            for (PVvalT& v : values) raw.push_back(&v);
            return PVvalT::InitList(raw);
        };
        PVvalT xs = list(x), ys = list(y);
        return PVvalT::InitList({&xs, &ys});
    }
};

TEST_F(ShapeTraceProperties, EachKindWritesItsBlocksUnderTheVariableGoIdWhenNoneIsGiven) {
    G* box = Shape("BoxTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    const std::string b = Snapshot(box);
    // One search over both blocks checks their order and that nothing stands between them, tabs
    // and line ends included.
    EXPECT_NE(b.find("// Graphical Trace:\n\tif (goId != NULL) {\n"
                     "\t\tset(goId, \"UpdateInternalExpressionOnOff\", TRUE);\n"
                     "\t\tset(goId, \"UpdateInternalExpressionUsingGraphicsOnOff\", TRUE);\n"
                     "\t\tset(goId, \"MaskFilledOnOff\", TRUE);\n"
                     "\t\tset(goId, \"InternalExpression\", \"\");\n\t}\n"
                     "// Rectangle Mask:\n\tif (goId != NULL) {\n\t\tset(goId, \"GateIndicator\", 0);\n"
                     "\t\tset(goId, \"IndicatorSize\", 100);\n\t\tset(goId, \"IndicatorFilledOnOff\", TRUE);\n\t}\n"),
              std::string::npos)
        << b;
    // A limit line names its type by text and writes no rectangle block.
    const std::string l = Snapshot(Shape("SimGoalTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])"), PVvalT::InitChars("lim"));
    EXPECT_NE(l.find("\t\tset(lim, \"LimitLineType\", \"Inside\");\n"), std::string::npos) << l;
    EXPECT_EQ(l.find("// Rectangle Mask:"), std::string::npos);
    // The pointer: its angle as read back equal, its label quoted, the label's editing.
    auto* pointer = Shape<PVpointerTraceC>("PointerTrace", "plot_vs([5],[2])");
    ASSERT_TRUE(pointer);
    // This is pi / 3 as a double. The snapshot must print enough digits to give the same double
    // when the script is run.
    pointer->Set("Angle", PVvalT::InitReal(1.0471975511965976));
    // The label holds quotes and a backslash; in the script text each gets a backslash in front,
    // so that running it restores the same label.
    pointer->Set("String", PVvalT::InitChars("peak \"A\"\\1"));
    const std::string p = Snapshot(pointer);
    EXPECT_NE(p.find("// Pointer:\n\tif (goId != NULL) {\n\t\tset(goId, \"Angle\", 1.0471975511965976);\n"
                     "\t\tset(goId, \"String\", \"peak \\\"A\\\"\\\\1\");\n\t\tset(goId, \"IndicatorSize\", 100);\n"
                     "\t\tset(goId, \"IndicatorFilledOnOff\", TRUE);\n\t\tset(goId, \"TextEditOnOff\", TRUE);\n\t}\n"),
              std::string::npos)
        << p;
    EXPECT_EQ(GetInt(pointer, "TextEditOnOff"), 1);
    pointer->Set("TextEditOnOff", PVvalT::InitChars("FALSE"));
    EXPECT_EQ(GetInt(pointer, "TextEditOnOff"), 0);
    // Switching the editing off also shows on the label text, which moves to the hidden layer, and
    // not only in the property.
    EXPECT_EQ(pointer->PointerText()->LayerId(), PVpointerTextC::kHiddenLayer);
    EXPECT_NE(Snapshot(pointer).find("\"TextEditOnOff\", FALSE"), std::string::npos);
    EXPECT_EQ(pointer->Set("TextEditOnOff", PVvalT::InitReal(1.0)), 0) << "not a boolean";
}

TEST_F(ShapeTraceProperties, AnEdgeSetPastTheOppositeOneExchangesThem) {
    G* box = Shape("BoxTrace", "plot_vs([9,8,8,9,9],[1,1,2,2,1])");
    box->Draw(view.get(), nullptr);
    ASSERT_EQ(box->GetBbox(), PVrectT::Init(1000, 1000, 2000, 2000));
    // The start box is top 1000, left 1000, bottom 2000, right 2000. Left set to 2500 passes Right
    // at 2000, so the two change places: left 2000, right 2500. A real is rounded, 200.5 to 201,
    // and as a Bottom above the old top at 1000 it becomes the new top.
    const struct {
        const char* edge;
        PVvalT value;
        PVrectT box;
    } rows[] = {
        {"Left", PVvalT::InitInt(2500), PVrectT::Init(1000, 2000, 2000, 2500)},
        {"Top", PVvalT::InitInt(500), PVrectT::Init(500, 1000, 2000, 2000)},
        {"Bottom", PVvalT::InitReal(200.5), PVrectT::Init(201, 1000, 1000, 2000)},
        {"Right", PVvalT::InitInt(1500), PVrectT::Init(1000, 1000, 2000, 1500)},
    };
    for (const auto& r : rows) {
        box->Set("InternalExpression", PVvalT::InitChars("plot_vs([9,8,8,9,9],[1,1,2,2,1])"));
        box->Draw(view.get(), nullptr);
        EXPECT_EQ(box->Set(r.edge, r.value), 1);
        EXPECT_EQ(box->GetBbox(), r.box) << r.edge;
        // Written at once: the next draw shows the same box.
        box->Draw(view.get(), nullptr);
        // The first check reads the geometry right after Set; this one reads it after a draw from
        // the rewritten equation, so an edge changed only on screen would fail here.
        EXPECT_EQ(box->GetBbox(), r.box) << r.edge << " " << box->GetInternalExpressionText().str();
    }
}

// Booleans take the text TRUE or an integer; a value of another type answers 0 and changes nothing.
TEST_F(ShapeTraceProperties, BooleansAcceptTextAndIntegersOnly) {
    G* box = Shape("BoxTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    const struct {
        const char* name;
        uint32_t bit;
        // True for a property that reads as the opposite of its flag: the position lock is on
        // while kUpdateInternalE is clear.
        bool inverted;
    } names[] = {{"IndicatorFilledOnOff", G::kIndicatorFilledE, false},
                 {"MaskFilledOnOff", G::kMaskFilledE, false},
                 {"GraphicalTraceFilledOnOff", G::kMaskFilledE, false},
                 {"UpdateInternalExpressionOnOff", G::kUpdateInternalE, false},
                 {"UpdateInternalExpressionUsingGraphicsOnOff", G::kUpdateFromGraphicsE, false},
                 {"MaskLockPositionOnOff", G::kUpdateInternalE, true}};
    const struct {
        PVvalT value;
        int answer;
        int on;  // -1: unchanged
    } values[] = {{PVvalT::InitChars("TRUE"), 1, 1}, {PVvalT::InitChars("FALSE"), 1, 0},
                  {PVvalT::InitString(StringC("TRUE")), 1, 1}, {PVvalT::InitChars("yes"), 1, 0},
                  {PVvalT::InitInt(7), 1, 1}, {PVvalT::InitInt(0), 1, 0},
                  {PVvalT::InitReal(1.0), 0, -1}, {PVvalT::InitPoint({1, 1}), 0, -1}};
    // Both starting states are tried for each value, because from one state alone a refused value
    // that changes nothing could not be told from one taken as TRUE or FALSE.
    for (const auto& n : names)
        for (bool before : {false, true})
            for (const auto& v : values) {
                // Sets the raw flag so that the property reads as before. For the lock with before
                // true, true != true is false, so the flag is cleared and the lock is on.
                box->SetTraceFlag(n.bit, before != n.inverted);
                EXPECT_EQ(box->Set(n.name, v.value), v.answer) << n.name << " " << v.value.TypeName();
                const bool on = v.on < 0 ? before : v.on == 1;
                EXPECT_EQ(box->HasFlag(n.bit), on != n.inverted) << n.name << " " << v.value.TypeName();
                EXPECT_EQ(GetInt(box, n.name), on ? 1 : 0) << n.name;
            }
    // Both names share one flag, so turning the lock on reads back as internal updates turned off.
    box->Set("MaskLockPositionOnOff", PVvalT::InitChars("TRUE"));
    EXPECT_EQ(GetInt(box, "MaskLockPositionOnOff"), 1);
    EXPECT_EQ(GetInt(box, "UpdateInternalExpressionOnOff"), 0);
}

TEST_F(ShapeTraceProperties, NumbersAndNamesOfTheMaskAndLimitLine) {
    auto* limit = Shape<PVsimGoalC>("SimGoalTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    ASSERT_TRUE(limit);
    // The rows build on each other. The integer 2 is refused, so LessThan from the row before must
    // still stand; LessThan is set again before sideways, so that the fallback of an unknown name
    // to Inside shows as a change.
    const struct {
        PVvalT value;
        int answer;
        int32_t type;
    } types[] = {{PVvalT::InitChars("LessThan"), 1, PVsimGoalC::LessThanE},
                 {PVvalT::InitInt(2), 0, PVsimGoalC::LessThanE},
                 {PVvalT::InitChars("Outside"), 1, PVsimGoalC::OutsideE},
                 {PVvalT::InitString(StringC("GreaterThan")), 1, PVsimGoalC::GreaterThanE},
                 {PVvalT::InitChars("Equal"), 1, PVsimGoalC::EqualE},
                 {PVvalT::InitChars("Inside"), 1, PVsimGoalC::InsideE},
                 {PVvalT::InitChars("LessThan"), 1, PVsimGoalC::LessThanE},
                 {PVvalT::InitChars("sideways"), 1, PVsimGoalC::InsideE}};
    for (const auto& t : types) {
        EXPECT_EQ(limit->Set("LimitLineType", t.value), t.answer) << t.value.AsString().str();
        EXPECT_EQ(limit->LimitLineType(), t.type) << t.value.AsString().str();
    }
    PVvalT name;
    limit->Get("LimitLineType", name);
    EXPECT_EQ(name.AsString().str(), "Inside");

    // A size below zero becomes 0 and a real is rounded, 2.5 to 3; all three values are accepted
    // with answer 1.
    const struct {
        PVvalT value;
        int32_t size;
    } sizes[] = {{PVvalT::InitInt(-5), 0}, {PVvalT::InitInt(250), 250}, {PVvalT::InitReal(2.5), 3}};
    for (const auto& s : sizes) {
        EXPECT_EQ(limit->Set("IndicatorSize", s.value), 1);
        EXPECT_EQ(limit->IndicatorSize(), s.size);
    }
    for (int32_t g : {1, 2, 0, 7}) {
        limit->Set("GateIndicator", PVvalT::InitInt(g));
        EXPECT_EQ(GetInt(limit, "GateIndicator"), g == 7 ? 0 : g);
    }
}

// A "DataPointsList" of the wrong shape answers 0 and the shape keeps its equation; the right one writes it.
TEST_F(ShapeTraceProperties, VertexListsOfTheWrongShapeAreRefused) {
    // A box takes two opposite corners and writes the closed outline: x 1, 3 and y 2, 4 give
    // (1,2), (1,4), (3,4), (3,2) and (1,2) again. One point is too few for a line and two are too
    // few for a polygon, while a polyline needs lists of equal length. A name such as xe goes into
    // the equation as text and is not evaluated.
    const struct {
        const char* kind;
        PVvalT good;
        const char* written;
        PVvalT bad;
    } rows[] = {
        {"BoxTrace", Lists({"1", "3"}, {"2", "4"}), "plot_vs([2,4,4,2,2],[1,1,3,3,1])",
         Lists({"1", "2", "3"}, {"4", "5", "6"})},
        {"LineTrace", Lists({"1", "xe"}, {"2", "4"}), "plot_vs([2,4],[1,xe])", Lists({"1"}, {"2"})},
        {"PolygonTrace", Lists({"1", "2", "3"}, {"4", "5", "6"}), "plot_vs([4,5,6],[1,2,3])",
         Lists({"1", "2"}, {"4", "5"})},
        {"PolylineTrace", Lists({"1", "2"}, {"4", "5"}), "plot_vs([4,5],[1,2])", Lists({"1", "2"}, {"4"})},
        {"PolylineTrace", Lists({"1", "2"}, {"4", "5"}), "plot_vs([4,5],[1,2])", PVvalT::InitChars("1,2")},
    };
    for (const auto& r : rows) {
        G* t = Shape(r.kind, "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
        ASSERT_TRUE(t) << r.kind;
        EXPECT_EQ(t->Set("DataPointsList", r.good), 1) << r.kind;
        EXPECT_EQ(t->GetInternalExpressionText().str(), r.written) << r.kind;
        // An accepted list turns this flag off, whereas a newly made box has it on.
        EXPECT_FALSE(t->HasFlag(G::kUpdateFromGraphicsE)) << r.kind;
        EXPECT_EQ(t->Set("DataPointsList", r.bad), 0) << r.kind;
        EXPECT_EQ(t->GetInternalExpressionText().str(), r.written) << r.kind << " keeps its text";
    }
}

TEST_F(ShapeTraceProperties, OnlyATextThatIsANumberToItsEndIsNumeric) {
    G* box = Shape("BoxTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    // A blank before the number is skipped but one after it is not, so " 2" is numeric and "2 " is
    // not. The type counts as well: the integer 2 and a StringC holding 2 both answer 0.
    const struct {
        PVvalT arg;
        int32_t numeric;
    } rows[] = {{PVvalT::InitChars("1e-3"), 1},     {PVvalT::InitChars(" 2"), 1},
                {PVvalT::InitChars("2 "), 0},       {PVvalT::InitChars("ymax"), 0},
                {PVvalT::InitChars(""), 0},         {PVvalT::InitString(StringC("2")), 0},
                {PVvalT::InitInt(2), 0}};
    for (const auto& r : rows)
        EXPECT_EQ(GetInt(box, "IsValueNumeric", r.arg), r.numeric) << "[" << r.arg.AsString().str() << "]";
}

TEST_F(ShapeTraceProperties, TheMaskPointCheckAsksForAScalar) {
    G* box = Shape("BoxTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    const struct {
        const char* text;
        int32_t ok;
        const char* message;
    } rows[] = {
        {"3*2", 1, "No errors found for the selected data point"},
        {"v(a)", 0, "v(a): variable/function must return a scalar value\n  to be utilized as a data point"},
        {"nosuch", 0, "nosuch"},
    };
    for (const auto& r : rows) {
        PVvalT out;
        // The answer to Get is 1 even for a bad point; the verdict is in the list it returns,
        // first 1 or 0 and then the message.
        ASSERT_EQ(box->Get("CheckPointAndGetZslErrors", out, PVvalT::InitChars(r.text)), 1) << r.text;
        const PVvalT::ListT* answer = out.GetList();
        ASSERT_TRUE(answer && answer->size() == 2) << r.text;
        EXPECT_EQ((*answer)[0]->AsInt(), r.ok) << r.text;
        EXPECT_NE((*answer)[1]->AsString().str().find(r.message), std::string::npos)
            << r.text << ": " << (*answer)[1]->AsString().str();
    }
}

// The readout is made by "DragImage" with the drag's first image; a drag that reaches the motion without
// it makes its readout there.
TEST_F(ShapeTraceProperties, TheDragReadoutIsMadeWhenTheDragStarts) {
    G* box = Shape("BoxTrace", "plot_vs([9,8,8,9,9],[1,1,2,2,1])");
    box->Draw(view.get(), nullptr);
    DragC drag;
    CallContextT start;
    start.hitCode = G::kHitTopLeftE;
    start.SetView(view.get());
    PVvalT info = PVvalT::InitInfo(&start);
    EXPECT_EQ(box->Set("DragImage", PVvalT::InitDrag(&drag), info), 1);
    ASSERT_NE(box->ReadoutText(), nullptr);
    EXPECT_EQ(box->ReadoutText()->GetOutlineOnOff(), 1);
    ASSERT_EQ(drag.Images().size(), 1u);
    EXPECT_EQ(drag.Images()[0]->object, box) << "the image follows the trace";
    // Both bits must be set; a test for a nonzero result would accept one of them.
    EXPECT_EQ(drag.Images()[0]->flags & 0x880000, 0x880000);

    G* other = Shape("BoxTrace", "plot_vs([9,8,8,9,9],[1,1,2,2,1])");
    other->Draw(view.get(), nullptr);
    CallContextT begin;
    begin.hitCode = G::kHitBottomRightE;
    other->Drag(&drag, &begin);
    CallContextT motion;
    motion.operation = G::kDragMotionE;
    // The bottom right corner at (2000, 2000) moves 1000 to the right, to (3000, 2000). That reads
    // as X 3.0 and, as y runs downward from 10, Y 8.0.
    motion.point = {1000, 0};
    motion.SetView(view.get());
    other->Drag(&drag, &motion);
    ASSERT_NE(other->ReadoutText(), nullptr);
    EXPECT_EQ(other->ReadoutText()->GetString().str(), "X = 3.0\nY = 8.0");
}

TEST_F(ShapeTraceProperties, ReadingTheVerticesIsBracketedInTheDebugLog) {
    QTemporaryDir dir;
    const std::string log = dir.path().toStdString() + "/debug.log";
    G* box = Shape("BoxTrace", "plot_vs([9,8,8,9,9],[1,1,2,2,1])");
    // The debug settings are globals of the whole process, so they are saved here and put back
    // right after the one call under test, before the log is read.
    const int instrument = QYdebug_instrument, timings = QYdebug_instrument_do_timings;
    const char* file = QYdebug_filename;
    QYdebug_instrument = QYdebug_instrument_do_timings = 1;
    // The global holds a bare pointer into log, so the string must stay alive and unchanged until
    // the old file name is restored.
    QYdebug_filename = log.c_str();
    EXPECT_TRUE(box->GetDataFromEquation(0, 5));
    QYdebug_instrument = instrument, QYdebug_instrument_do_timings = timings, QYdebug_filename = file;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // The BEGIN line must end right after the colon and blank; for END only the beginning is
    // compared.
    EXPECT_NE(text.str().find("BEGIN PVgraphicalTraceC::GetDataFromEquation : \n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("END   PVgraphicalTraceC::GetDataFromEquation : "), std::string::npos) << text.str();
}

TEST_F(ShapeTraceProperties, ThePointerTakesItsAngleOriginAndColour) {
    auto* pointer = Shape<PVpointerTraceC>("PointerTrace", "plot_vs([5],[2])");
    pointer->Draw(view.get(), nullptr);
    pointer->Set("Angle", PVvalT::InitReal(std::acos(-1.0) / 2));
    pointer->Draw(view.get(), nullptr);
    // The label now stands above the origin.
    EXPECT_LT(pointer->LabelFrame()->GetBbox().bottom, pointer->Origin().y);
    EXPECT_EQ(pointer->Set("Origin", PVvalT::InitPoint(At(3, 4))), 1);
    // Setting Origin rewrites the equation at once, without a separate write call: At(3, 4) gives
    // y 4 first and x 3 second.
    EXPECT_EQ(pointer->GetInternalExpressionText().str(), "plot_vs([4],[3])");
    pointer->Draw(view.get(), nullptr);
    EXPECT_EQ(pointer->Origin(), At(3, 4)) << "the origin set is not lost at the next draw";
    // The trace's colour reaches every part.
    pointer->SetColor(9);
    pointer->ExpressionChanged(9);
    // The three parts are separate objects with colours of their own, so each is checked by
    // itself.
    EXPECT_EQ(pointer->ArrowHead()->Color(), 9);
    EXPECT_EQ(pointer->LabelFrame()->Color(), 9);
    EXPECT_EQ(pointer->PointerLine()->Color(), 9);
}

} // namespace
