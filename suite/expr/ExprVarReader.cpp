#include "expr/ExprVarReader.h"

#include "dataset/QYvar.h"
#include "expr/ExprReadProgress.h"
#include "sys/gmem_machine.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Values read at a time, between which the progress moves on and a cancel is seen.
constexpr int64_t kBlock = int64_t(1) << 20;

ExprTypeE TypeOf(int code) {
    switch (code) {
    case QYindexT:
        return ExprTypeE::Index;
    case QYbooleanT:
        return ExprTypeE::Boolean;
    case QYintegerT:
        return ExprTypeE::Integer;
    case QYcomplexT:
        return ExprTypeE::Complex;
    case QYstringT:
        return ExprTypeE::String;
    default:
        return ExprTypeE::Real;
    }
}

// Each block read moves the progress on; cancelled is set when the user cancelled the read there.
bool MovedOn(int64_t n, bool& cancelled) {
    cancelled = !ExprReadScopeT::Advance(n);
    return !cancelled;
}

template <class T>
bool ReadConverted(const QYdatanodeT& node, int column, int64_t n, ExprColumnT& out, bool& cancelled) {
    std::vector<T> buf(static_cast<size_t>(std::min(n, kBlock)));
    for (int64_t at = 0; at < n; at += kBlock) {
        const int64_t count = std::min(kBlock, n - at);
        if (QYdatanode_read_values(node, column, at, count, buf.data()) != count) return false;
        out.num.insert(out.num.end(), buf.begin(), buf.begin() + count);
        if (!MovedOn(count, cancelled)) return false;
    }
    return true;
}

// Appends all values of one column of a node to out.
bool ReadColumn(const QYdatanodeT& node, int column, int type, ExprColumnT& out, bool& cancelled) {
    const int64_t n = node.npoints;
    switch (type) {
    case QYindexT:
    case QYintegerT:
        return ReadConverted<int32_t>(node, column, n, out, cancelled);
    case QYbooleanT:
        return ReadConverted<uint8_t>(node, column, n, out, cancelled);
    case QYrealT:
    case QYcomplexT: {
        const size_t per = type == QYcomplexT ? 2 : 1;
        const size_t first = out.num.size();
        out.num.resize(first + per * size_t(n));
        for (int64_t at = 0; at < n; at += kBlock) {
            const int64_t count = std::min(kBlock, n - at);
            if (QYdatanode_read_values(node, column, at, count, out.num.data() + first + per * size_t(at)) != count)
                return false;
            if (!MovedOn(count, cancelled)) return false;
        }
        return true;
    }
    case QYstringT: {
        std::vector<std::string> texts;
        if (QYdatanode_read_strings(node, column, 0, n, texts) != n) return false;
        out.text.insert(out.text.end(), std::make_move_iterator(texts.begin()),
                        std::make_move_iterator(texts.end()));
        return true;
    }
    default:
        return false;
    }
}

// Single real sweeps of the variables read, held once: the vectors of one analysis share their sweep (a
// transient's voltages all run over the same time points), and each would otherwise hold its own copy.
class SweepRegistryC {
public:
    // A live sweep of one level over the same values as the variable's only independent, compared a
    // stretch at a time so that no second copy is made on the way; null when there is none.
    static ExprSweepP Find(QYvar* var) {
        if (var->indeps().size() != 1 || var->indeps().front().type != QYrealT) return nullptr;
        QYdatanodeT node;
        if (!QYvar_locate_data_node(var, {}, node) || node.npoints < kShareFrom) return nullptr;
        const QYcolumnInfoT& c = var->indeps().front();
        std::vector<ExprSweepP> candidates;
        {
            const std::lock_guard<std::mutex> hold(Lock());
            std::erase_if(Live(), [](const std::weak_ptr<const ExprSweepT>& w) { return w.expired(); });
            for (const std::weak_ptr<const ExprSweepT>& w : Live())
                if (ExprSweepP s = w.lock(); s && s->levels.size() == 1 && s->levels[0].name == c.name &&
                                             s->levels[0].values.type == ExprTypeE::Real &&
                                             int64_t(s->levels[0].values.num.size()) == node.npoints &&
                                             s->levels[0].attrs == c.attrs)
                    candidates.push_back(std::move(s));
        }
        if (candidates.empty()) return nullptr;
        std::vector<double> stretch(size_t(std::min<int64_t>(node.npoints, kStretch)));
        for (int64_t at = 0; at < node.npoints && !candidates.empty(); at += kStretch) {
            const int64_t n = std::min<int64_t>(kStretch, node.npoints - at);
            if (QYdatanode_read_values(node, -1, at, n, stretch.data()) != n) return nullptr;
            // Bitwise, as a copy would be: NaN matches NaN, 0 does not match -0.
            std::erase_if(candidates, [&](const ExprSweepP& s) {
                return std::memcmp(s->levels[0].values.num.data() + at, stretch.data(), size_t(n) * sizeof(double)) != 0;
            });
        }
        return candidates.empty() ? nullptr : candidates.front();
    }

    static void Offer(const ExprSweepP& sweep) {
        if (sweep->levels.size() != 1 || sweep->levels[0].values.type != ExprTypeE::Real ||
            int64_t(sweep->levels[0].values.num.size()) < kShareFrom)
            return;
        const std::lock_guard<std::mutex> hold(Lock());
        Live().push_back(sweep);
    }

private:
    // Below this a copy costs less than looking for its twin.
    static constexpr int64_t kShareFrom = 4096;
    static constexpr int64_t kStretch = 65536;

    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::weak_ptr<const ExprSweepT>>& Live() {
        static std::vector<std::weak_ptr<const ExprSweepT>> live;
        return live;
    }
};

class ReaderC {
public:
    // With shared set, the independent values are not read (a live sweep of the same values serves).
    ReaderC(QYvar* var, std::vector<int> depColumns, bool shared = false)
        : var_(var), depColumns_(std::move(depColumns)), shared_(shared) {}

    bool Run(ExprSweepT& sweep, std::vector<ExprColumnT>& deps, std::string& error) {
        sweep_ = &sweep;
        deps_ = &deps;
        std::vector<int64_t> index;
        const int64_t values = Count(index);
        if (!AdmitAll(values)) {
            error = tooLarge_;
            return false;
        }
        const ExprReadScopeT progress(var_->name(), values);
        if (!Visit(index)) {
            error = !tooLarge_.empty() ? tooLarge_
                    : cancelled_       ? "the load of \"" + var_->name() + "\" was cancelled"
                                       : "cannot read the variable \"" + var_->name() + "\"";
            return false;
        }
        for (size_t k = 1; k < sweep.levels.size(); ++k)
            sweep.starts[k].push_back(int64_t(sweep.levels[k].values.size()));
        return true;
    }

private:
    // About how many values the read takes (exact for a variable of one sweep level; for nested sweeps the
    // first inner node stands for all), from the nodes' sizes without reading them.
    int64_t Count(std::vector<int64_t>& index) {
        QYdatanodeT node;
        if (!QYvar_locate_data_node(var_, index, node) || node.npoints <= 0) return 0;
        const int64_t own = var_->indeps().empty() ? 0 : node.npoints;
        if (QYdatanode_is_innermost(node)) return own + node.npoints * int64_t(depColumns_.size());
        index.push_back(0);
        const int64_t inner = Count(index);
        index.pop_back();
        return own + (inner > 0 && node.npoints > INT64_MAX / 4 / inner ? INT64_MAX / 4 : node.npoints * inner);
    }

    // The whole read, before anything of it is read or allocated: values (as Count gives them) at the
    // widest of the variable's column types.
    bool AdmitAll(int64_t values) {
        int64_t width = 8;
        for (const auto* side : {&var_->indeps(), &var_->deps()})
            for (const QYcolumnInfoT& c : *side)
                width = std::max<int64_t>(width, c.type == QYcomplexT ? 16 : c.type == QYstringT ? 32 : 8);
        const int64_t machine = gmem_machine_bytes();
        if (values <= machine / width / kCopies) return true;
        const int64_t columns = int64_t(depColumns_.size()) + (var_->indeps().empty() ? 0 : 1);
        char need[32], have[32];
        tooLarge_ = "\"" + var_->name() + "\" has " + std::to_string(values / std::max<int64_t>(columns, 1)) +
                    " points; they need " +
                    gmem_size_text(values > INT64_MAX / width / kCopies ? INT64_MAX : values * width * kCopies, need,
                                   sizeof need) +
                    ", more than the " + gmem_size_text(machine, have, sizeof have) + " of memory this machine has";
        return false;
    }

    // Takes n more values of a type into the account before they are read: a variable whose values the
    // program could not hold in this machine's memory is refused before anything is allocated.
    bool Admit(int64_t n, int type) {
        points_ += n;
        bytes_ += n * (type == QYcomplexT ? 16 : type == QYstringT ? 32 : 8);
        if (bytes_ * kCopies <= gmem_machine_bytes()) return true;
        char need[32], have[32];
        tooLarge_ = "\"" + var_->name() + "\" has " + std::to_string(points_) + " points or more; they need " +
                    gmem_size_text(bytes_ * kCopies, need, sizeof need) + ", more than the " +
                    gmem_size_text(gmem_machine_bytes(), have, sizeof have) + " of memory this machine has";
        return false;
    }

    bool Visit(std::vector<int64_t>& index) {
        QYdatanodeT node;
        if (!QYvar_locate_data_node(var_, index, node)) return false;
        const size_t level = index.size();
        const bool innermost = QYdatanode_is_innermost(node);
        if (!var_->indeps().empty()) {
            ExprColumnT& values = sweep_->levels[level].values;
            if (level > 0) sweep_->starts[level].push_back(int64_t(values.size()));
            if (!Admit(node.npoints, var_->indeps()[level].type)) return false;
            if (!shared_ && !ReadColumn(node, -1, var_->indeps()[level].type, values, cancelled_)) return false;
        }
        if (innermost) {
            for (size_t j = 0; j < depColumns_.size(); ++j)
                if (!Admit(node.npoints, var_->deps()[size_t(depColumns_[j])].type) ||
                    !ReadColumn(node, depColumns_[j], var_->deps()[size_t(depColumns_[j])].type, (*deps_)[j], cancelled_))
                    return false;
            return true;
        }
        for (int64_t i = 0; i < node.npoints; ++i) {
            index.push_back(i);
            const bool ok = Visit(index);
            index.pop_back();
            if (!ok) return false;
        }
        return true;
    }

    // The program holds each value read about this many times: the equation's result, the plots' copy
    // of it and the points and caches drawn from it.
    static constexpr int64_t kCopies = 4;

    QYvar* var_;
    std::vector<int> depColumns_;
    bool shared_ = false;
    int64_t points_ = 0;
    int64_t bytes_ = 0;
    std::string tooLarge_;
    bool cancelled_ = false;
    ExprSweepT* sweep_ = nullptr;
    std::vector<ExprColumnT>* deps_ = nullptr;
};

} // namespace

ExprValueP ExprReadVariable(QYvar* var, std::string& error) {
    if (!var) {
        error = "no variable";
        return nullptr;
    }
    for (const auto* side : {&var->indeps(), &var->deps()})
        for (const QYcolumnInfoT& c : *side)
            if (c.type == QYwideT) {
                error = "\"" + var->name() + "\" holds multi-word integers, which equations do not handle";
                return nullptr;
            }
    const QYvarDescriptorT& desc = var->descriptor();
    std::vector<int> columns;
    if (desc.kind != 100) {
        const bool slice =
            desc.count > 0 && desc.first >= 0 && size_t(desc.first + desc.count) <= var->deps().size();
        const int first = slice ? desc.first : 0;
        const int count = slice ? desc.count : int(var->deps().size());
        for (int j = first; j < first + count; ++j)
            columns.push_back(j);
    }
    auto sweep = std::make_shared<ExprSweepT>();
    for (const QYcolumnInfoT& c : var->indeps())
        sweep->levels.push_back(ExprLevelT{c.name, ExprColumnT{TypeOf(c.type), {}, {}}, c.attrs});
    sweep->starts.resize(sweep->levels.size());
    auto out = std::make_shared<ExprDataC>();
    for (int j : columns) {
        const QYcolumnInfoT& c = var->deps()[size_t(j)];
        out->deps.push_back(ExprColumnT{TypeOf(c.type), {}, {}});
        out->depNames.push_back(c.name);
    }
    const ExprSweepP shared = SweepRegistryC::Find(var);
    ReaderC reader(var, columns, shared != nullptr);
    if (!reader.Run(*sweep, out->deps, error)) return nullptr;
    out->name = var->name();
    out->attrs = var->attrs();
    if (shared) {
        out->sweep = shared;
    } else if (!sweep->levels.empty()) {
        out->sweep = sweep;
        SweepRegistryC::Offer(out->sweep);
    }
    // An independent without dependents reads as its own values.
    if (columns.empty()) {
        if (!out->sweep) {
            error = "\"" + var->name() + "\" has no values";
            return nullptr;
        }
        out->deps.push_back(out->sweep->levels.back().values);
        out->depNames.push_back(out->sweep->levels.back().name);
        for (const auto& [n, v] : out->sweep->levels.back().attrs.items())
            out->attrs.set(n, v);
    } else {
        for (const auto& [n, v] : var->deps()[size_t(columns[0])].attrs.items())
            out->attrs.set(n, v);
    }
    for (int64_t d : desc.dims)
        out->dims.push_back(d + 1);
    if (!out->dims.empty()) {
        int64_t total = 1;
        for (int64_t d : out->dims)
            total *= d;
        if (total != int64_t(out->deps.size())) out->dims.clear();
    }
    return out;
}
