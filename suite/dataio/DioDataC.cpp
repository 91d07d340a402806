#include "dataio/DioDataC.h"

#include "dataset/QYdataManager.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

QYcolumnInfoT Info(const DioColumnT& c) {
    return QYcolumnInfoT{c.name, c.type, 0, c.attrs};
}

// Gathers strided values a block at a time, so a large binary section is never copied whole.
bool AppendStrided(QYvarBuilderC* b, bool indep, int at, const DioColumnT& c) {
    constexpr int64_t block = 1 << 16;
    std::vector<double> buf(size_t(block) * size_t(c.per));
    for (int64_t p0 = 0; p0 < c.count; p0 += block) {
        const int64_t n = std::min(block, c.count - p0);
        const char* src = c.strided + size_t(p0) * c.strideBytes;
        double* dst = buf.data();
        if (c.per == 2)
            for (int64_t i = 0; i < n; ++i, src += c.strideBytes, dst += 2)
                std::memcpy(dst, src, 2 * sizeof(double));
        else
            for (int64_t i = 0; i < n; ++i, src += c.strideBytes, ++dst)
                std::memcpy(dst, src, sizeof(double));
        if (!(indep ? b->AppendIndep(at, buf.data(), n) : b->AppendDep(at, buf.data(), n))) return false;
    }
    return true;
}

bool Append(QYvarBuilderC* b, bool indep, int at, const DioColumnT& c) {
    if (c.strided) return AppendStrided(b, indep, at, c);
    if (c.type == QYstringT)
        return indep ? b->AppendIndepStrings(at, c.text.data(), c.size())
                     : b->AppendDepStrings(at, c.text.data(), c.size());
    if (c.type == QYrealT || c.type == QYcomplexT)
        return indep ? b->AppendIndep(at, c.num.data(), c.size()) : b->AppendDep(at, c.num.data(), c.size());
    return false;
}

// Vectors that all read one binary section: one pass over the section fills every column's block.
bool SameSection(const std::vector<DioColumnT>& vectors) {
    for (const auto& v : vectors)
        if (!v.strided || v.strideBytes != vectors[0].strideBytes || v.count != vectors[0].count)
            return false;
    return !vectors.empty();
}

// One column of a section: where it goes (a builder's dependent 0 or independent 0) and its values.
struct SectionColumnT {
    QYvarBuilderC* builder;
    bool indep;
    const DioColumnT* values;
};

bool AppendSection(const std::vector<SectionColumnT>& cols) {
    constexpr int64_t block = 1 << 16; // one chunk of every column
    const size_t nc = cols.size();
    std::vector<std::vector<double>> bufs(nc);
    for (size_t j = 0; j < nc; ++j)
        bufs[j].resize(size_t(block) * size_t(cols[j].values->per));
    const size_t stride = cols[0].values->strideBytes;
    const int64_t count = cols[0].values->count;
    for (int64_t p0 = 0; p0 < count; p0 += block) {
        const int64_t n = std::min(block, count - p0);
        // Point after point, so the section is read once, in order.
        for (int64_t i = 0; i < n; ++i)
            for (size_t j = 0; j < nc; ++j) {
                const char* src = cols[j].values->strided + size_t(p0 + i) * stride;
                if (cols[j].values->per == 2)
                    std::memcpy(bufs[j].data() + 2 * i, src, 2 * sizeof(double));
                else
                    std::memcpy(bufs[j].data() + i, src, sizeof(double));
            }
        for (size_t j = 0; j < nc; ++j)
            if (!(cols[j].indep ? cols[j].builder->AppendIndep(0, bufs[j].data(), n)
                                : cols[j].builder->AppendDep(0, bufs[j].data(), n)))
                return false;
    }
    return true;
}

} // namespace

bool DioDataC::Store(QYdataManager& dm, std::vector<std::string>& produced, std::string& error) const {
    std::set<std::string> names;
    for (const DioGroupT& g : groups) {
        std::vector<QYcolumnInfoT> levels;
        for (const auto& l : g.levels)
            levels.push_back(Info(l));
        // The first variable of the group stores the sweep; the others link to its columns. A sweep in
        // the same binary section as the vectors is written in the same pass as they are.
        const bool section = SameSection(g.vectors) && g.levels.size() == 1 && g.levels[0].strided &&
                             g.levels[0].strideBytes == g.vectors[0].strideBytes &&
                             g.levels[0].count == g.vectors[0].count;
        QYvarBuilderC* first = nullptr;
        auto add = [&](const std::string& name, const std::vector<QYcolumnInfoT>& deps) -> QYvarBuilderC* {
            const std::string full = g.prefix + name;
            if (!names.insert(full).second) {
                error = "the name \"" + full + "\" is used twice";
                return nullptr;
            }
            QYvarBuilderC* b = dm.dm_add_var(full, levels, deps, g.attrs, error);
            if (!b) return nullptr;
            for (size_t k = 0; k < g.levels.size(); ++k) {
                const bool ok = first     ? b->ShareIndep(int(k), *first, int(k))
                                : section ? true
                                          : Append(b, true, int(k), g.levels[k]) &&
                                                (k == 0 || b->AppendCounts(int(k), g.counts[k].data(),
                                                                           int64_t(g.counts[k].size())));
                if (!ok) {
                    error = "cannot write the sweep of \"" + full + "\"";
                    return nullptr;
                }
            }
            // Counts are per variable; a linked sweep still needs its own copy.
            if (first)
                for (size_t k = 1; k < g.levels.size(); ++k)
                    if (!b->AppendCounts(int(k), g.counts[k].data(), int64_t(g.counts[k].size()))) {
                        error = "cannot write the sweep of \"" + full + "\"";
                        return nullptr;
                    }
            if (!first) first = b;
            produced.push_back(full);
            return b;
        };
        std::vector<QYvarBuilderC*> builders;
        for (const DioColumnT& v : g.vectors) {
            builders.push_back(add(v.name, {Info(v)}));
            if (!builders.back()) return false;
        }
        if (section) {
            std::vector<SectionColumnT> cols{{first, true, &g.levels[0]}};
            for (size_t j = 0; j < g.vectors.size(); ++j)
                cols.push_back({builders[j], false, &g.vectors[j]});
            if (!AppendSection(cols)) {
                error = "cannot write the vectors of \"" + g.prefix + g.vectors[0].name + "\"";
                return false;
            }
        } else if (SameSection(g.vectors)) {
            std::vector<SectionColumnT> cols;
            for (size_t j = 0; j < g.vectors.size(); ++j)
                cols.push_back({builders[j], false, &g.vectors[j]});
            if (!AppendSection(cols)) {
                error = "cannot write the vectors of \"" + g.prefix + g.vectors[0].name + "\"";
                return false;
            }
        } else {
            for (size_t j = 0; j < g.vectors.size(); ++j)
                if (!Append(builders[j], false, 0, g.vectors[j])) {
                    error = "cannot write \"" + g.prefix + g.vectors[j].name + "\"";
                    return false;
                }
        }
        for (const DioColumnT& l : g.levels) {
            bool shadowed = false;
            for (const DioColumnT& v : g.vectors)
                shadowed = shadowed || v.name == l.name;
            if (!shadowed && !add(l.name, {})) return false;
        }
    }
    return dm.dm_commit(error);
}
