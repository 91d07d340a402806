#include "dataio/DioDataC.h"

#include "dataio/DioSectionReaderC.h"
#include "dataio/dio.h"
#include "dataset/HdfColumnC.h"
#include "dataset/QYdataManager.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

QYcolumnInfoT Info(const DioColumnT& c) {
    return QYcolumnInfoT{c.name, c.type, 0, c.attrs};
}

// Rows of a section per block written: the HDF5 chunk of every column of a section (256 KiB of reals).
constexpr int64_t sectionChunkRows = 1 << 15;

// One column of a section: where it goes (a builder's dependent or independent column) and its values.
struct SectionColumnT {
    QYvarBuilderC* builder;
    bool indep;
    int at;
    const DioColumnT* values;
};

// Writes columns of one binary section in one pass over it, a chunk of every column at a time.
bool AppendSection(const std::vector<SectionColumnT>& cols, DioErrorT& error) {
    const DioSectionT& section = *cols[0].values->section;
    // The reader's blocks are the stored chunks, so that its zero-padded last block is one whole chunk
    // (a short section's chunk is its length, within the dataset's bounds).
    const int64_t chunkRows = HdfColumnC::ChunkValues(QYrealT, std::min(sectionChunkRows, section.rows));
    std::vector<DioSectionReaderC::ColumnT> layout;
    for (const SectionColumnT& c : cols) {
        layout.push_back({c.values->first, c.values->per});
        c.builder->SetChunkValues(chunkRows);
        if (c.indep)
            c.builder->ExpectIndep(c.at, section.rows);
        else
            c.builder->ExpectDep(c.at, section.rows);
    }
    DioSectionReaderC reader(section, layout, chunkRows);
    for (;;) {
        const int64_t n = reader.Next(error);
        if (n < 0) return false;
        if (n == 0) return true;
        for (size_t j = 0; j < cols.size(); ++j) {
            const SectionColumnT& c = cols[j];
            if (!(c.indep ? c.builder->AppendIndep(c.at, reader.Column(j), n, reader.Room())
                          : c.builder->AppendDep(c.at, reader.Column(j), n, reader.Room())))
                return error.Set(DioDatasetE, 0, "cannot write \"" + c.builder->name() + "\"");
        }
    }
}

bool Append(QYvarBuilderC* b, bool indep, int at, const DioColumnT& c, DioErrorT& error) {
    if (c.section) return AppendSection({{b, indep, at, &c}}, error);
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
        if (!v.section || v.section != vectors[0].section || v.count != vectors[0].count) return false;
    return !vectors.empty();
}

} // namespace

bool DioDataC::Store(QYdataManager& dm, std::vector<std::string>& produced, DioErrorT& failure) const {
    std::string error;
    auto fail = [&] { return failure.Set(DioDatasetE, 0, error); };
    std::set<std::string> names;
    for (const DioGroupT& g : groups) {
        std::vector<QYcolumnInfoT> levels;
        for (const auto& l : g.levels)
            levels.push_back(Info(l));
        // The first variable of the group stores the sweep; the others link to its columns. A sweep in
        // the same binary section as the vectors is written in the same pass as they are.
        const bool section = SameSection(g.vectors) && g.levels.size() == 1 &&
                             g.levels[0].section == g.vectors[0].section &&
                             g.levels[0].count == g.vectors[0].count;
        QYvarBuilderC* first = nullptr;
        auto add = [&](const std::string& name, const std::vector<QYcolumnInfoT>& deps) -> QYvarBuilderC* {
            const std::string full = g.prefix + name;
            if (!names.insert(full).second) {
                failure.Set(DioDatasetE, 0, "the name \"" + full + "\" is used twice");
                return nullptr;
            }
            QYvarBuilderC* b = dm.dm_add_var(full, levels, deps, g.attrs, error);
            if (!b) {
                fail();
                return nullptr;
            }
            for (size_t k = 0; k < g.levels.size(); ++k) {
                const bool ok = first     ? b->ShareIndep(int(k), *first, int(k))
                                : section ? true
                                          : Append(b, true, int(k), g.levels[k], failure) &&
                                                (k == 0 || b->AppendCounts(int(k), g.counts[k].data(),
                                                                           int64_t(g.counts[k].size())));
                if (!ok) {
                    if (!failure.code) failure.Set(DioDatasetE, 0, "cannot write the sweep of \"" + full + "\"");
                    return nullptr;
                }
            }
            // Counts are per variable; a linked sweep still needs its own copy.
            if (first)
                for (size_t k = 1; k < g.levels.size(); ++k)
                    if (!b->AppendCounts(int(k), g.counts[k].data(), int64_t(g.counts[k].size()))) {
                        failure.Set(DioDatasetE, 0, "cannot write the sweep of \"" + full + "\"");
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
        if (section || SameSection(g.vectors)) {
            std::vector<SectionColumnT> cols;
            if (section) cols.push_back({first, true, 0, &g.levels[0]});
            for (size_t j = 0; j < g.vectors.size(); ++j)
                cols.push_back({builders[j], false, 0, &g.vectors[j]});
            if (!AppendSection(cols, failure)) return false;
        } else {
            for (size_t j = 0; j < g.vectors.size(); ++j)
                if (!Append(builders[j], false, 0, g.vectors[j], failure)) {
                    if (!failure.code)
                        failure.Set(DioDatasetE, 0, "cannot write \"" + g.prefix + g.vectors[j].name + "\"");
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
    return dm.dm_commit(error) || fail();
}
