// Cell-run decimation of curves that run any way across the plane, its box tests and noise check.
#include "render/PVcellRunDecimatorC.h"

#include "model/PVworkPartsT.h"
#include "render/PVstraightRunT.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <deque>
#include <memory>
#include <mutex>

namespace {

// The runs' lists of the last decimations in parts, emptied, for the next: a zoom's runs write tens of
// megabytes of records, which fresh would be faulted in and cleared on every click (on a virtual machine
// that costs more than writing them). What is kept is bounded.
class RunListsPoolT {
public:
    // In the order given: a run gets the lists the same run had the last time, already as long.
    PVtraceSegmentListsT Take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (spare_.empty()) return {};
        PVtraceSegmentListsT lists = std::move(spare_.front());
        spare_.pop_front();
        kept_ -= Bytes(lists);
        return lists;
    }
    void Give(PVtraceSegmentListsT& lists) {
        const size_t bytes = Bytes(lists);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (bytes == 0 || kept_ + bytes > kMaxBytes) return;
        lists.Clear();
        kept_ += bytes;
        spare_.push_back(std::move(lists));
    }

private:
    static constexpr size_t kMaxBytes = size_t(32) << 20;
    static size_t Bytes(const PVtraceSegmentListsT& l) {
        return (l.lines.capacity() + l.symbols.capacity() + l.alternateSymbols.capacity()) * sizeof(PVopcodeRecT) +
               l.inkRuns.capacity() * sizeof(GPixelRunT);
    }
    std::mutex mutex_;
    std::deque<PVtraceSegmentListsT> spare_;
    size_t kept_ = 0;
};

RunListsPoolT& runListsPool() {
    static RunListsPoolT pool;
    return pool;
}

// The world box of the current cell, when the tables know it: a point inside it needs no mapping.
// Two half cells make a pixel cell: the line keeps where it enters and leaves each pixel.
int32_t pixelOf1(int32_t h) {
    return h >> 1;
}

PVpointT pixelOf(const PVpointT& c) {
    return {pixelOf1(c.x), pixelOf1(c.y)};
}

struct CellBoxT {
    int32_t xa = 1, xb = 0, ya = 1, yb = 0;
    // All four compares at once: which of them fails first follows no pattern.
    bool Holds(const PVpointT& p) const { return (p.x >= xa) & (p.x <= xb) & (p.y >= ya) & (p.y <= yb); }
};

// Whether p lies in the box (not empty) by one unsigned compare per axis, for the branch-free scans.
struct BoxTestT {
    uint32_t xa, ya, w, h;
    explicit BoxTestT(const CellBoxT& b)
        : xa(uint32_t(b.xa)), ya(uint32_t(b.ya)), w(uint32_t(b.xb) - uint32_t(b.xa)), h(uint32_t(b.yb) - uint32_t(b.ya)) {}
    bool operator()(const PVpointT& p) const { return (uint32_t(p.x) - xa <= w) & (uint32_t(p.y) - ya <= h); }
};

// The first of pts[i, n) outside the box, where a dense curve stays dozens of points in one pixel:
// eight points at a time without a branch per point.
int64_t firstOutsideLong(const PVpointT* pts, int64_t i, int64_t n, const BoxTestT& inside) {
    for (; i + 8 <= n; i += 8) {
        bool out = false;
        for (int k = 0; k < 8; ++k)
            out |= !inside(pts[i + k]);
        if (out) break;
    }
    while (i < n && inside(pts[i]))
        ++i;
    return i;
}

// The first of pts[i, n) outside `box` (which is not empty). The next four points are looked at
// together, without a branch per point: a sparse curve leaves a pixel after one to three of them, in
// no order a branch could foresee.
inline int64_t firstOutside(const PVpointT* pts, int64_t i, int64_t n, const CellBoxT& box) {
    const BoxTestT inside(box);
    if (i + 4 <= n) {
        const unsigned in = unsigned(inside(pts[i])) | unsigned(inside(pts[i + 1])) << 1 |
                            unsigned(inside(pts[i + 2])) << 2 | unsigned(inside(pts[i + 3])) << 3;
        const int lead = std::countr_one(in);
        if (lead < 4) return i + lead;
        i += 4;
    }
    return firstOutsideLong(pts, i, n, inside);
}

// Device pixels per world unit on each axis: what the straight stretches measure by.
double pixelsPerUnit(const PVcellMapperT& map, double s) {
    return map.zoom * (map.hasDevice ? s : 1);
}

// Within about so many pixels of each other on both axes, at these scales (pixels per world unit): for
// guesses, which a unit more or less does not change.
PVstraightRunT::NearT roughlyWithin(double kx, double ky, double pixels) {
    auto reach = [&](double k) {
        const double d = pixels / std::fabs(k);
        return d < 0x1p33 ? int64_t(d) : int64_t(1) << 33;
    };
    return {reach(kx), reach(ky)};
}

// A segment is taken for a noise when more than half of its first lines jump this far: a curve, however
// sparse its points, rarely does, and a noise nearly always.
constexpr int64_t kNoiseLines = 64;
constexpr double kNoiseJump = 8; // pixels, on either axis

// In a noise, this many vertices in a row that each end a straight stretch make the next kRestFor
// vertices kept untested; the test then resumes, so a stretch that comes after the noise still merges.
constexpr int32_t kEndsBeforeRest = 16;
constexpr int32_t kRestFor = 64;

constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
// A segment is cut into runs decimated side by side from twice this many points: fewer cost more in
// threads and seams than they save.
constexpr int64_t kPartPoints = int64_t(1) << 18;
// A curve's stretches differ in how much of them is in view: several runs a processor even them out.
constexpr int kPartsPerProcessor = 4;
// A segment that keeps no points has a run's points made into a buffer of the thread's own, kept from
// run to run: runs of at most this many points keep it small.
constexpr int64_t kMadeRunPoints = int64_t(1) << 17;

} // namespace

const PVpointT* PVcellRunDecimatorC::MakeRun(const PVtraceSegmentC& seg, int64_t from, int64_t to) {
    thread_local PVpointVectorT scratch;
    made_ = MadeRunT{};
    const PVpointSourceT* source = seg.Source();
    const PVpointBlockT* blocks = seg.Blocks();
    const int64_t n = to - from;
    if (!source || !blocks || seg.gapPoints != 0 || from % kB != 0 || n <= kNoiseLines)
        return seg.Window(from, to, scratch);
    if (scratch.size() < size_t(n)) scratch.resize(size_t(n));
    PVpointT* const out = scratch.data();
    const PVpointT* const indexed = PVtraceSegmentC::IndexedFrom(out, from);
    // The first lines tell a noise (LooksNoisy, as the pass will ask), whose pass reads every point.
    const int64_t head = std::min(n, (kNoiseLines + kB) / kB * kB);
    source->Make(from, from + head, out);
    if (LooksNoisy(out, n)) {
        source->Make(from + head, to, out + head);
        return indexed;
    }
    // A block's points all lie in one pixel when its box's corners do: a cell follows each coordinate
    // in order. The world box of the pixel found last, when the tables know it, spares the mapping for
    // the blocks after it in the same pixel.
    CellBoxT known;
    PVpointT knownPixel{};
    auto pixelOfBlock = [&](const PVpointBlockT& b, PVpointT& pixel) {
        if (known.Holds({b.minX, b.minY}) && known.Holds({b.maxX, b.maxY})) {
            pixel = knownPixel;
            return true;
        }
        const PVpointT lo = pixelOf(map_.Cell({b.minX, b.minY})), hi = pixelOf(map_.Cell({b.maxX, b.maxY}));
        pixel = lo;
        if ((lo.x != hi.x) | (lo.y != hi.y)) return false;
        if (!spans_.XSpan(lo.x, known.xa, known.xb) || !spans_.YSpan(lo.y, known.ya, known.yb)) known = CellBoxT{};
        knownPixel = lo;
        return true;
    };
    // A block the pass passes over reads its first and last point.
    auto passedOver = [&](const PVpointBlockT& b) { return passOver_ && BeyondSides(b) != 0; };
    // Consecutive blocks in one pixel make a stretch of which only the first and the last point are
    // read: a dense curve's points in view are mostly such, and reading them all was most of the pass.
    // Where few blocks lie in one pixel (a curve that turns into a noise) looking costs more than it
    // spares: the rest of the run is then made whole.
    constexpr int64_t kLookedEach = 256;
    int64_t whole = from + head; // the first point not made yet
    bool copies = false;
    int64_t looked = 0, inPixel = 0;
    for (int64_t a = whole; a + kB <= to;) {
        if (looked == kLookedEach) {
            if (4 * inPixel < looked) break;
            looked = inPixel = 0;
        }
        ++looked;
        PVpointT pixel, next;
        if (!pixelOfBlock(blocks[a / kB], pixel)) {
            a += kB;
            continue;
        }
        ++inPixel;
        int64_t e = a + kB;
        if (!passedOver(blocks[a / kB]))
            while (e + kB <= to && !passedOver(blocks[e / kB]) && pixelOfBlock(blocks[e / kB], next) &&
                   next.x == pixel.x && next.y == pixel.y)
                e += kB;
        if (whole < a) source->Make(whole, a, out + (whole - from));
        out[a - from] = source->At(a);
        std::fill(out + (a + 1 - from), out + (e - from), source->At(e - 1));
        whole = a = e;
        copies = true;
    }
    if (whole < to) source->Make(whole, to, out + (whole - from));
    if (copies) made_ = {source, out, from};
    return indexed;
}

void PVcellRunDecimatorC::MakeRest(int64_t i, int64_t n) {
    if (!made_.source || i >= n) return;
    made_.source->Make(made_.first + i, made_.first + n, made_.pts + i);
    made_ = MadeRunT{};
}

PVcellRunDecimatorC::PVcellRunDecimatorC(const PVcellMapperT& mapper, const PVrectT& region, double straightTolerance)
    : map_(mapper),
      region_{region.top < region.bottom ? region.top : region.bottom,
              region.left < region.right ? region.left : region.right,
              region.top < region.bottom ? region.bottom : region.top,
              region.left < region.right ? region.right : region.left},
      straight_(straightTolerance) {}

PVcellRunDecimatorC::InputT PVcellRunDecimatorC::Whole(const PVtraceSegmentC& seg) {
    return {seg.ConstPoints().data(), seg.Count(), seg.Blocks(), seg.gapPoints != 0, false};
}

bool PVcellRunDecimatorC::DecimateSegment(PVtraceSegmentC& seg, const PVpointPresentF* present,
                                          PVtraceAccumulatorT& acc, PVinkCoverageT* noisy) {
    if (seg.Count() <= 0) return false;
    if (!spans_.Built()) spans_.Build(map_, region_, seg.Count());
    // Points that may be missing are never inked: the map joins every point to the next.
    if (present) return Decimate<false, false>(Whole(seg), seg, present, acc, nullptr);
    return DecimateAll(Whole(seg), seg, acc, noisy);
}

bool PVcellRunDecimatorC::DecimateAll(const InputT& in, PVtraceSegmentC& out, PVtraceAccumulatorT& acc,
                                      PVinkCoverageT* noisy) {
    if (LooksNoisy(in.pts, in.n)) return Decimate<true, true>(in, out, nullptr, acc, noisy);
    return Decimate<true, false>(in, out, nullptr, acc, noisy);
}

int PVcellRunDecimatorC::PartsFor(int64_t n) {
    return PVworkPartsT::Count(n, kPartPoints, kPartsPerProcessor);
}

bool PVcellRunDecimatorC::DecimateSegmentInParts(PVtraceSegmentC& seg, PVtraceAccumulatorT& acc, int parts,
                                                 const NoisyMakerF& makeNoisy) {
    const int64_t n = seg.Count();
    if (n <= 0) return false;
    if (!spans_.Built()) spans_.Build(map_, region_, n);
    // Points the segment does not keep are made run by run as the runs are decimated.
    const bool made = seg.MakesPoints();
    const InputT whole = made ? InputT{nullptr, n, seg.Blocks(), seg.gapPoints != 0, false} : Whole(seg);
    if (made) parts = int(std::max<int64_t>(parts, (n + kMadeRunPoints - 1) / kMadeRunPoints));
    parts = int(std::clamp<int64_t>(parts, 1, n / kB));
    if (parts <= 1) {
        std::optional<PVinkCoverageT> noisy = makeNoisy ? makeNoisy() : std::nullopt;
        InputT in = whole;
        if (made) in.pts = MakeRun(seg, 0, n);
        return DecimateAll(in, seg, acc, noisy ? &*noisy : nullptr);
    }
    // Each run ends on the first point of the next, so that the line between them is drawn; its lists
    // are its own until they are joined.
    struct PartT {
        PVtraceSegmentListsT lists;
        PVtraceSegmentC out;
        PVtraceAccumulatorT acc;
        SeamT seam;
        bool inked = false;
    };
    const std::unique_ptr<PartT[]> done(new PartT[size_t(parts)]);
    for (int k = 0; k < parts; ++k)
        done[size_t(k)].lists = runListsPool().Take();
    PVworkPartsT::Run(parts, [&](int k) {
        const int64_t from = PVworkPartsT::First(n, parts, k, kB);
        const int64_t to = std::min(PVworkPartsT::First(n, parts, k + 1, kB) + 1, n);
        PVcellRunDecimatorC cells(map_, region_, straight_);
        cells.spans_ = spans_;
        cells.passOver_ = passOver_;
        cells.beyond_ = beyond_;
        PartT& part = done[size_t(k)];
        part.out.UseLists(&part.lists);
        part.acc = acc;
        std::optional<PVinkCoverageT> noisy = makeNoisy ? makeNoisy() : std::nullopt;
        const PVpointT* pts = made ? cells.MakeRun(seg, from, to) : whole.pts;
        const InputT in{pts + from, to - from, whole.blocks ? whole.blocks + from / kB : nullptr, whole.gaps,
                        k > 0};
        part.inked = cells.DecimateAll(in, part.out, part.acc, noisy ? &*noisy : nullptr);
        part.seam = cells.seam_;
    });
    // A run's last piece that stayed in its cell showed a symbol, which one pass shows only if the piece
    // still stays there in the runs after it (until one where it ends).
    bool goesOnMoving = false; // the piece at the start of the run after this one leaves its cell
    for (int k = parts - 1; k >= 0; --k) {
        PartT& part = done[size_t(k)];
        if (goesOnMoving && part.seam.trailSymbol && !part.lists.symbols.empty()) part.lists.symbols.pop_back();
        goesOnMoving = part.seam.leadMoved || (part.seam.onePiece && goesOnMoving);
    }
    // Where each run's records go in the joined lists. A run's first move goes where the run before
    // ended: it is left out when it repeats the pen's point (the line goes on instead), as the lists'
    // rule has it (PVtraceSegmentC::RepeatsPen). The lists are sized once and each run copies its
    // records into place side by side: the memory is fresh whenever the view holds more records than
    // before, and faulting in and writing tens of megabytes of it on the drawing thread alone held up
    // the picture.
    struct PlaceT {
        size_t line = 0, symbol = 0;               // where the run's records start
        bool skipLine = false, skipSymbol = false; // its first record left out
    };
    std::vector<PlaceT> places(static_cast<size_t>(parts));
    size_t inkRuns = 0;
    for (int k = 0; k < parts; ++k)
        inkRuns += done[size_t(k)].lists.inkRuns.size();
    seg.ReserveMore(0, 0, inkRuns); // and the lists are there
    PVopcodeListT& lines = *seg.LineList();
    PVopcodeListT& symbols = *seg.SymbolList();
    size_t lineEnd = lines.size(), symbolEnd = symbols.size();
    const PVopcodeRecT* lastLine = lines.empty() ? nullptr : &lines.back();
    const PVopcodeRecT* lastSymbol = symbols.empty() ? nullptr : &symbols.back();
    for (int k = 0; k < parts; ++k) {
        const PVtraceSegmentListsT& from = done[size_t(k)].lists;
        PlaceT& place = places[size_t(k)];
        place.line = lineEnd, place.symbol = symbolEnd;
        if (!from.lines.empty()) {
            place.skipLine = PVtraceSegmentC::RepeatsPen(lastLine, from.lines.front());
            lineEnd += from.lines.size() - place.skipLine;
            lastLine = &from.lines.back();
        }
        if (!from.symbols.empty()) {
            place.skipSymbol = PVtraceSegmentC::RepeatsPen(lastSymbol, from.symbols.front());
            symbolEnd += from.symbols.size() - place.skipSymbol;
            lastSymbol = &from.symbols.back();
        }
    }
    // Room only: the records' allocator leaves them unwritten until the runs copy theirs.
    lines.resize(lineEnd);
    symbols.resize(symbolEnd);
    PVworkPartsT::Run(parts, [&](int k) {
        const PVtraceSegmentListsT& from = done[size_t(k)].lists;
        const PlaceT& place = places[size_t(k)];
        if (!from.lines.empty())
            std::copy(from.lines.begin() + place.skipLine, from.lines.end(),
                      lines.begin() + ptrdiff_t(place.line));
        if (!from.symbols.empty())
            std::copy(from.symbols.begin() + place.skipSymbol, from.symbols.end(),
                      symbols.begin() + ptrdiff_t(place.symbol));
    });
    bool inked = false;
    for (int k = 0; k < parts; ++k) {
        const PartT& part = done[size_t(k)];
        inked |= part.inked;
        const PVtraceSegmentListsT& from = part.lists;
        if (!from.inkRuns.empty()) {
            PVpixelRunListT& runs = *seg.InkRuns();
            runs.insert(runs.end(), from.inkRuns.begin(), from.inkRuns.end());
        }
        const PVtraceAccumulatorT& a = part.acc;
        acc.minX = std::min(acc.minX, a.minX), acc.maxX = std::max(acc.maxX, a.maxX);
        acc.minY = std::min(acc.minY, a.minY), acc.maxY = std::max(acc.maxY, a.maxY);
        acc.empty &= a.empty;
        acc.singleCell &= a.singleCell;
        acc.last = a.last;
    }
    for (int k = 0; k < parts; ++k)
        runListsPool().Give(done[size_t(k)].lists);
    return inked;
}

bool PVcellRunDecimatorC::LooksNoisy(const PVpointT* pts, int64_t n) const {
    if (n <= kNoiseLines) return false;
    const PVstraightRunT::NearT near =
        roughlyWithin(pixelsPerUnit(map_, map_.sx), pixelsPerUnit(map_, map_.sy), kNoiseJump);
    int64_t jumps = 0;
    for (int64_t k = 0; k < kNoiseLines; ++k)
        jumps += !PVstraightRunT::Near(near, pts[k], pts[k + 1]);
    return 2 * jumps > kNoiseLines;
}

template <bool kAllPresent, bool kNoisy>
bool PVcellRunDecimatorC::Decimate(const InputT& in, PVtraceSegmentC& seg, const PVpointPresentF* present,
                                   PVtraceAccumulatorT& acc, PVinkCoverageT* noisy) {
    const PVpointT* pts = in.pts;
    const int64_t n = in.n;
    auto isPresent = [&](int64_t i) { return kAllPresent || (*present)(i); };
    const double kx = pixelsPerUnit(map_, map_.sx), ky = pixelsPerUnit(map_, map_.sy);
    PVstraightRunT run(kx, ky, straight_, kept_);
    const PVstraightRunT::NearT nearLeaving = run.NearWithin(0.05);
    // A noise's next point is looked for in the tables of the pixels next door only when it lies this
    // near the last one: most lie far, and the tables would only look.
    const PVstraightRunT::NearT nextDoor = roughlyWithin(kx, ky, 1);
    int32_t ending = 0;  // vertices in a row that each ended a straight stretch
    int32_t resting = 0; // vertices still to keep untested
    auto lineTo = [&](const PVpointT& v) __attribute__((always_inline)) {
        if constexpr (kNoisy) {
            if (resting > 0) {
                run.Keep(v);
                --resting;
                return;
            }
            ending = run.LineTo(v) ? ending + 1 : 0;
            if (ending == kEndsBeforeRest) resting = kRestFor, ending = 0;
        } else {
            run.LineTo(v);
        }
    };
    PVpointT cell{}, runLast{};
    CellBoxT box;
    // The cells' extremes in registers while the loop runs: the caller's accumulator may be anywhere.
    int32_t minX = acc.minX, maxX = acc.maxX, minY = acc.minY, maxY = acc.maxY;
    bool open = false;     // a line has started
    bool runMore = false;  // the current cell holds points after the first
    bool moved = false;    // this piece of line left its first cell
    PVpointT pieceStart{};
    int32_t single = 1;
    // `known`: the box was found with the cell.
    auto enter = [&](const PVpointT& c, bool known = false) {
        cell = pixelOf(c);
        if (!kNoisy && !known && !(spans_.XSpan(cell.x, box.xa, box.xb) && spans_.YSpan(cell.y, box.ya, box.yb)))
            box = CellBoxT{};
        minX = c.x < minX ? c.x : minX;
        maxX = c.x > maxX ? c.x : maxX;
        minY = c.y < minY ? c.y : minY;
        maxY = c.y > maxY ? c.y : maxY;
    };
    // The points after pts[i] that stay in the box (a gap point never does) join its run at once; the
    // point after them is then known to lie outside it (`leftBox`), and is not tested again.
    bool leftBox = false;
    auto stayInBox = [&](int64_t& i) {
        if (!kAllPresent || kNoisy || box.xa > box.xb) return;
        // Whether any point stayed is as likely as not: taken without a branch.
        const int64_t j = firstOutside(pts, i + 1, n, box);
        runLast = pts[j - 1];
        runMore |= j != i + 1;
        i = j - 1;
        leftBox = true;
    };
    // A run after the first goes on with the piece the run before ended in (InputT::continues): its first
    // piece shows no symbol of its own; whether it left its cell, whether it lasted to the end and whether
    // the run's last piece showed one tell the join what one pass would have drawn (SeamT).
    bool continuing = in.continues;
    int64_t pieces = 0;
    auto firstEnds = [&](bool hasMoved) {
        if (continuing) seam_.leadMoved = hasMoved;
        continuing = false;
    };
    seam_ = SeamT{};
    // A piece starts at q: a move there, and its cell entered. `hasMoved`: it goes on from lines that
    // were drawn (no symbol if it stays in its cell).
    auto startPiece = [&](const PVpointT& q, bool hasMoved) __attribute__((always_inline)) {
        ++pieces;
        seg.AppendLine(q, PVopMoveE);
        run.Start(q);
        enter(map_.Cell(q));
        open = true;
        runMore = false;
        moved = hasMoved;
        pieceStart = runLast = q;
    };
    // A piece that never left its first cell shows as one symbol, as the rectangular trace's does.
    auto closePiece = [&]() {
        if (!open) return;
        if (runMore) run.LineTo(runLast);
        run.Finish(seg);
        seam_.trailSymbol = !moved && !continuing && InRegion(pieceStart);
        if (seam_.trailSymbol) seg.AppendSymbol(pieceStart, PVopSinglePointSymbolE);
        if (moved) single = 0;
        firstEnds(moved);
        open = false;
    };
    // Whether the points go to `noisy`: looked at every so many points, once the lines made so far
    // foretell a list long enough for the ink map to pay; a shorter segment (a window on a noise) is
    // looked at sooner, and goes once its lines so far, scaled to all its points, would write the plot
    // over as often as a list that InkList inks in tiles.
    constexpr int64_t kLookEvery = 2048;
    const bool longSegment = n >= int64_t(PVinkCoverageT::kWorthFrom);
    bool inking = false;
    int64_t nextLook = noisy && kAllPresent && n >= int64_t(PVinkCoverageT::kInkPointsFrom)
                           ? (longSegment ? kLookEvery : kLookEvery / 2)
                           : n;
    // Blocks of the summary wholly beyond the box around the region (see PassOverBlocksBeyond).
    const PVpointBlockT* blocks = passOver_ && kAllPresent && !in.gaps ? in.blocks : nullptr;
    const int64_t passFrom = blocks ? ((n - 1) / kB) * kB : 0;
    for (int64_t i = 0; i < n; ++i) {
        PVpointT p = pts[i];
        if (blocks && (i & (kB - 1)) == 0 && i < passFrom && BeyondSides(blocks[i / kB])) {
            // The line into the block's first point is drawn as any other; the lines between its points lie
            // where nothing is drawn; the line goes on from its last point.
            if (open) {
                if (runMore) lineTo(runLast);
                lineTo(p);
                runMore = false;
                moved = true;
                closePiece();
            }
            // The blocks that follow beyond the same side go with it, as the lines between them lie there
            // too; a line from beyond one side to beyond another may cross the plot, and is drawn. Their
            // points' cells count in the box.
            int64_t end = i;
            unsigned sides = BeyondSides(blocks[i / kB]);
            do {
                const PVpointBlockT& b = blocks[end / kB];
                for (const PVpointT corner : {PVpointT{b.minX, b.minY}, PVpointT{b.maxX, b.maxY}}) {
                    const PVpointT c = map_.Cell(corner);
                    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
                    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
                }
                end += kB;
            } while (end < passFrom && (sides &= BeyondSides(blocks[end / kB])) != 0);
            startPiece(pts[end - 1], false);
            leftBox = false;
            i = end - 1;
            continue;
        }
        const bool outsideBox = leftBox;
        leftBox = false;
        if (i >= nextLook) {
            nextLook += kLookEvery;
            // The open line's vertices still wait in `kept_`.
            inking = longSegment
                         ? int64_t(seg.LineList()->size() + kept_.size()) * n >= int64_t(PVinkCoverageT::kWorthFrom) * i
                         : (PVinkCoverageT::Writes(*seg.LineList(), map_) + PVinkCoverageT::Writes(kept_, map_)) *
                                   double(n) >=
                               PVinkCoverageT::kTilesFromCover * PVinkCoverageT::PlotPixels(map_, region_) * double(i);
            if (inking) {
                nextLook = n;
                // The map reads every point from the last one on.
                if (made_.source) {
                    MakeRest(i - 1, n);
                    p = pts[i];
                }
            }
        }
        if (inking && open && noisy->Inner(p) && noisy->Inner(pts[i - 1])) {
            // The piece ends at the last point, which the inked lines go on from (a line, not a lone
            // point: no symbol).
            if (runMore) run.LineTo(runLast);
            run.Finish(seg);
            open = false;
            single = 0;
            firstEnds(true);
            const int64_t j = noisy->InkPoints(pts, i, n, in.blocks);
            runLast = pts[j - 1];
            i = j - 1;
            if (j < n && !pvs_is_gap_point(pts[j])) {
                // The next point leaves the map: a piece starts where the inked lines ended.
                startPiece(runLast, true);
            }
            continue;
        }
        if (!isPresent(i) || pvs_is_gap_point(p)) {
            closePiece();
            continue;
        }
        if (!open) {
            startPiece(p, false);
            stayInBox(i);
            continue;
        }
        if (!kNoisy && !outsideBox && box.Holds(p)) {
            runLast = p;
            runMore = true;
            stayInBox(i);
            continue;
        }
        // The cell and its box from the tables where the point went to a pixel next door, else mapped.
        PVpointT c;
        CellBoxT next;
        // A point next door ends a noise's rest: the curve may have calmed into one that merges.
        const bool nearby = !kNoisy || PVstraightRunT::Near(nextDoor, runLast, p);
        if (kNoisy && nearby) resting = 0;
        const bool known = nearby && spans_.HalfX(p.x, cell.x, c.x, next.xa, next.xb) &&
                           spans_.HalfY(p.y, cell.y, c.y, next.ya, next.yb);
        if (!known) c = map_.Cell(p);
        if (const PVpointT q = pixelOf(c); (q.x == cell.x) & (q.y == cell.y)) {
            runLast = p;
            runMore = true;
            continue;
        }
        // The line leaves the cell: where it last was in it, then where it is now.
        // The last point in the cell is passed over when it lies within a twentieth of a pixel of the
        // point that leaves it (a dense curve's neighbours), or within a tenth of a pixel of the chord
        // from the vertex before to that point (a smooth curve crossing pixels): the stretch passes it
        // as near as it passes them, give or take that much, which spares a vertex test at most crossings.
        if (runMore && !PVstraightRunT::Near(nearLeaving, runLast, p) && !run.OnChord(runLast, p, 0.1)) lineTo(runLast);
        lineTo(p);
        if (known) box = next;
        enter(c, known);
        runLast = p;
        runMore = false;
        moved = true;
        stayInBox(i);
    }
    seam_.onePiece = in.continues && pieces == 1 && open;
    const bool lastOpen = open;
    closePiece();
    seam_.trailSymbol &= lastOpen;
    if (inking) {
        // The inked points' cells, then the lines of the list inside the map (before the points went to
        // it, and where they left it and came back).
        if (const PVrectT b = noisy->InkedPointBox(); b.left <= b.right) {
            minX = std::min(minX, 2 * b.left), maxX = std::max(maxX, 2 * b.right + 1);
            minY = std::min(minY, 2 * b.top), maxY = std::max(maxY, 2 * b.bottom + 1);
        }
        noisy->Filter(*seg.LineList(), *seg.InkRuns());
    }
    if (minX <= maxX) {
        acc.Add({minX, minY});
        acc.Add({maxX, maxY});
    }
    acc.last = runLast;
    if (acc.singleCell == 1) acc.singleCell = single;
    return inking;
}
