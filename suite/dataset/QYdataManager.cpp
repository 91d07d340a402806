/*
 * Opens a dataset file for reading or for writing a replacement, and turns its "vars" groups into
 * QYvar objects. dm_new has an unknown file read in a child first; Load and LoadVar then check
 * names, types, counts and lengths before a variable is handed out. Writing goes through a
 * temporary file: dm_add_var returns a builder, the caller appends column values to it, and
 * dm_commit finishes and checks the builders and renames the file over the old one. After that the
 * manager drops the old variables, and Vars loads the new file on the next request.
 */
#include "dataset/QYdataManager.h"

#include "dataset/HdfProbeC.h"
#include "dataset/QYdatasetFileC.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Outer sweep levels larger than this are refused: their node tables are kept in memory.
constexpr int64_t maxNodesPerLevel = int64_t(1) << 24;

// These three names are the file format: LoadVar opens the columns under them and dm_add_var plans
// them under the same ones, so a change here makes existing files unreadable.
std::string IndepName(size_t k) {
    return "indep" + std::to_string(k);
}
std::string CountName(size_t k) {
    return "count" + std::to_string(k);
}
std::string DepName(size_t j) {
    return "dep" + std::to_string(j);
}

// Both lists missing means no attributes, which is what WriteAttrList leaves behind for an empty
// list. One list alone, or lists of different lengths, is refused, since names and values pair up
// by index.
bool ReadAttrList(hid_t obj, QYattributeList& list, std::string& error) {
    auto names = HdfHandleC::ReadStringListAttr(obj, "attr_names");
    auto values = HdfHandleC::ReadStringListAttr(obj, "attr_values");
    if (!names && !values) return true;
    if (!names || !values || names->size() != values->size()) {
        error = "\"attr_names\" and \"attr_values\" do not match";
        return false;
    }
    for (size_t i = 0; i < names->size(); ++i)
        list.set((*names)[i], (*values)[i]);
    return true;
}

bool WriteAttrList(hid_t obj, const QYattributeList& list) {
    if (list.count() == 0) return true;
    std::vector<std::string> names, values;
    for (const auto& [n, v] : list.items())
        names.push_back(n), values.push_back(v);
    return HdfHandleC::WriteStringListAttr(obj, "attr_names", names) &&
           HdfHandleC::WriteStringListAttr(obj, "attr_values", values);
}

// Reads the names, types and word counts of one side ("indep" or "dep") of a variable group.
bool ReadColumnInfos(hid_t group, const std::string& side, std::vector<QYcolumnInfoT>& out,
                     std::string& error) {
    auto names = HdfHandleC::ReadStringListAttr(group, (side + "_names").c_str());
    auto types = HdfHandleC::ReadIntListAttr(group, (side + "_types").c_str());
    // The words list may be missing, because dm_add_var writes it only when a column has a nonzero
    // word count. The columns then get 0 words, which the check below refuses for a QYwideT
    // column.
    auto words = HdfHandleC::ReadIntListAttr(group, (side + "_words").c_str());
    if (!names && !types) return true;
    if (!names || !types || names->size() != types->size() || (words && words->size() != names->size())) {
        error = "\"" + side + "_names\" and \"" + side + "_types\" do not match";
        return false;
    }
    for (size_t i = 0; i < names->size(); ++i) {
        QYcolumnInfoT c;
        c.name = (*names)[i];
        c.type = int((*types)[i]);
        c.words = words ? int((*words)[i]) : 0;
        // QYindexT is accepted for an independent but not for a dependent; DescriptionValid
        // applies the same rule to columns given by a caller.
        if (!QYtype_info(c.type) || (side == "dep" && c.type == QYindexT)) {
            error = "\"" + c.name + "\" has the unknown type code " + std::to_string((*types)[i]);
            return false;
        }
        if (c.type == QYwideT && (c.words < 1 || c.words > QYmaxCellWords)) {
            error = "\"" + c.name + "\" needs 1 to " + std::to_string(QYmaxCellWords) + " words";
            return false;
        }
        // A word count stored for another type is dropped, so that words is nonzero for QYwideT
        // columns only.
        if (c.type != QYwideT) c.words = 0;
        out.push_back(std::move(c));
    }
    return true;
}

// Shared by LoadVar and dm_add_var, so that a description accepted for writing meets the same test
// when it is read back. Empty dims mean that no shape was given and skip the dimension test. With
// 6 dependents, dims {2, 3} pass, {2, 2} fail because the product is 4, and {7} fails the range
// test.
bool DescriptionValid(const std::vector<QYcolumnInfoT>& indeps, const std::vector<QYcolumnInfoT>& deps,
                      const std::vector<int64_t>& dims, std::string& error) {
    if (indeps.empty() && deps.empty()) {
        error = "a variable needs an independent or a dependent";
        return false;
    }
    for (const auto* side : {&indeps, &deps})
        for (const auto& c : *side)
            if (!QYtype_info(c.type) || (c.type == QYwideT && (c.words < 1 || c.words > QYmaxCellWords)) ||
                (side == &deps && c.type == QYindexT)) {
                error = "\"" + c.name + "\" has an invalid type";
                return false;
            }
    if (!dims.empty()) {
        int64_t product = 1;
        for (int64_t d : dims) {
            if (d < 1 || d > int64_t(deps.size())) {
                error = "dimension sizes must be between 1 and the number of dependents";
                return false;
            }
            product *= d;
        }
        if (product != int64_t(deps.size())) {
            error = "the dimensions do not multiply to the number of dependents";
            return false;
        }
    }
    return true;
}

// Reads every text column of the variable's innermost nodes: texts live in the file's heap, which a
// damaged file can make the library misread, so the child process of the check reads them all once.
bool ReadsAllTexts(QYvar* v, std::vector<int64_t>& index) {
    // The point numbers in index pick the node; an empty path picks the outermost one. The walk
    // goes depth first, with one more call for each point of an outer node. The variable must have
    // an independent, since the node's level indexes indeps().
    QYdatanodeT node;
    if (!QYvar_locate_data_node(v, index, node)) return false;
    std::vector<std::string> texts;
    // Column -1 asks for the node's independent, a number from 0 for that dependent. A result
    // other than npoints counts as unreadable.
    if (v->indeps()[size_t(node.level)].type == QYstringT &&
        QYdatanode_read_strings(node, -1, 0, node.npoints, texts) != node.npoints)
        return false;
    if (QYdatanode_is_innermost(node)) {
        for (size_t c = 0; c < v->deps().size(); ++c)
            if (v->deps()[c].type == QYstringT &&
                QYdatanode_read_strings(node, int(c), 0, node.npoints, texts) != node.npoints)
                return false;
        return true;
    }
    // The step is popped before the result is tested, so index is back at this node's path for the
    // next point and also on failure.
    for (int64_t i = 0; i < node.npoints; ++i) {
        index.push_back(i);
        const bool ok = ReadsAllTexts(v, index);
        index.pop_back();
        if (!ok) return false;
    }
    return true;
}

// The process id keeps writers in different processes apart, the serial number those within this
// one. The file lies in the same directory as path, so the rename in dm_commit stays within one
// file system.
std::string TempPathFor(const std::string& path) {
    static std::atomic<int> serial{0};
    return path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(serial++);
}

} // namespace

// Ending the manager without a successful commit throws the new dataset away; the file at path_
// stays as it was.
QYdataManager::~QYdataManager() {
    for (QYvar* v : vars_)
        QYvar_unref(v);
    // The builders' column writers work on the new file's id, so they go before the file is
    // closed, and the file is closed before it is removed.
    builders_.clear();
    if (newFile_ && !committed_) {
        newFile_->Close();
        std::error_code ec;
        std::filesystem::remove(tempPath_, ec);
    }
}

// Returns null and sets error on failure. With WriteF, the old file may be missing, damaged or
// refused by the probe, and the manager still opens, just without old variables; without WriteF
// each of these is a failure. An early return destroys the half-built manager, which also releases
// what it has loaded.
std::unique_ptr<QYdataManager> QYdataManager::dm_new(int kind, const std::string& path,
                                                     const QYdmParamsT& params, std::string* error) {
    std::string err;
    std::unique_ptr<QYdataManager> dm(new QYdataManager);
    dm->path_ = path;
    dm->flags_ = params.flags;
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return nullptr;
    };
    if (kind != QYdatasetKind) return fail(path + ": unknown file kind " + std::to_string(kind));
    if (path.empty()) return fail("no dataset name given");
    const bool write = (params.flags & QYdmParamsT::WriteF) != 0;
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // A damaged file is read in a child process first, so that the library cannot take this one down; a
    // file that fails there is never opened here (a writer may still replace it). The identity is taken
    // before the probe, so that a change during it makes the file unknown again.
    HdfProbeC::IdentityT identity;
    const bool remember = exists && HdfProbeC::Identify(path, true, identity);
    // A missing file has nothing to probe, the child must not start a child of its own, and a
    // known file is spared the fork.
    bool trusted = !exists || HdfProbeC::InChild() || HdfProbeC::Known(path);
    if (!trusted) {
        trusted = HdfProbeC::Run(
            path,
            [&](std::string& e) {
                // The child runs this same function with default parameters; InChild is true
                // there, so the inner call opens and loads the file directly.
                auto probe = dm_new(kind, path, {}, &e);
                if (!probe) return false;
                bool texts = true;
                probe->dm_foreach_var(0, [&](QYvar* v) {
                    std::vector<int64_t> index;
                    const auto isText = [](const QYcolumnInfoT& c) { return c.type == QYstringT; };
                    const bool hasTexts = std::any_of(v->indeps().begin(), v->indeps().end(), isText) ||
                                          std::any_of(v->deps().begin(), v->deps().end(), isText);
                    // A variable without independents has no node tree to walk, and one without
                    // text columns needs no data read, so both pass here. Returning false ends the
                    // visit at the first unreadable variable.
                    texts = v->indeps().empty() || !hasTexts || ReadsAllTexts(v, index);
                    return texts;
                });
                if (!texts) e = path + ": the texts of the dataset cannot be read";
                return texts;
            },
            err);
        // A file that changed in the last seconds gave no identity above. It passes for this call,
        // but the result is not kept for later ones.
        if (trusted && remember) HdfProbeC::Remember(identity);
    }
    if (!trusted && !write) return fail(err);
    // A missing file is still opened when reading, so that Open supplies the error text. A file
    // the probe refused gets here only when writing and is skipped: file_ stays null and vars_
    // empty.
    if (trusted && (exists || !write)) {
        dm->file_ = QYdatasetFileC::Open(path, false, params.cacheKb, params.cacheSlots, err);
        if (!dm->file_ && !(write && exists)) return fail(err);
        // A broken dataset may be replaced by a new one, but not read.
        if (dm->file_ && !dm->Load(dm->file_, dm->vars_, err) && !write) return fail(err);
    }
    if (write) {
        if (QYdatasetFileC::OpenState(path) == 2)
            return fail(path + ": the dataset is being written already");
        // The new content is built beside the old file, which stays in place and readable until
        // dm_commit renames over it.
        dm->tempPath_ = TempPathFor(path);
        dm->newFile_ = QYdatasetFileC::Create(dm->tempPath_, path, err);
        if (!dm->newFile_) return fail(err);
    }
    return dm;
}

// All or nothing: into grows only when every listed group has loaded. On a failure the variables
// made so far are released and into is left as it was.
bool QYdataManager::Load(std::shared_ptr<QYdatasetFileC> file, std::vector<QYvar*>& into,
                         std::string& error) {
    HdfHandleC vars(H5Gopen2(file->id(), "vars", H5P_DEFAULT));
    if (!vars.valid()) {
        error = file->path() + ": the dataset has no \"vars\" group";
        return false;
    }
    H5G_info_t info;
    if (H5Gget_info(vars.get(), &info) < 0) {
        error = file->path() + ": cannot list the variables";
        return false;
    }
    std::vector<std::pair<long long, std::string>> order;
    for (hsize_t i = 0; i < info.nlinks; ++i) {
        char name[256];
        if (H5Lget_name_by_idx(vars.get(), ".", H5_INDEX_NAME, H5_ITER_INC, i, name, sizeof name,
                               H5P_DEFAULT) < 0)
            continue;
        // The whole name has to be a number from 0 up: "12" passes, while "12a", "-1" and an empty
        // name make the load fail.
        char* end = nullptr;
        long long n = std::strtoll(name, &end, 10);
        if (!*name || *end || n < 0) {
            error = file->path() + ": variable group \"vars/" + name + "\" is not named by a number";
            return false;
        }
        order.emplace_back(n, name);
    }
    // HDF5 lists the links by name, which puts "10" before "2". Sorting by number restores the
    // order in which dm_add_var created the variables.
    std::sort(order.begin(), order.end());
    std::vector<QYvar*> loaded;
    for (const auto& [n, name] : order) {
        HdfHandleC group(H5Gopen2(vars.get(), name.c_str(), H5P_DEFAULT));
        QYvar* v = group.valid() ? LoadVar(file, group.get(), error) : nullptr;
        if (!v) {
            error = file->path() + ": variable group \"vars/" + name +
                    "\": " + (group.valid() ? error : "not a group");
            for (QYvar* p : loaded)
                QYvar_unref(p);
            return false;
        }
        loaded.push_back(v);
    }
    into.insert(into.end(), loaded.begin(), loaded.end());
    return true;
}

// Returns a variable whose reference passes to the caller, or null with error set. Until the
// release at the end, the unique_ptr deletes a partly filled variable on an early return.
QYvar* QYdataManager::LoadVar(const std::shared_ptr<QYdatasetFileC>& file, hid_t group, std::string& error) {
    auto v = std::make_unique<QYvar>();
    auto name = HdfHandleC::ReadStringAttr(group, "name");
    if (!name || name->empty()) {
        error = "no \"name\"";
        return nullptr;
    }
    v->name_ = *name;
    // "kind" and "dims" are optional: a missing kind reads as 0 and missing dims as an empty list,
    // while a missing name is an error.
    v->kind_ = HdfHandleC::ReadIntAttr(group, "kind").value_or(0);
    std::vector<int64_t> dims = HdfHandleC::ReadIntListAttr(group, "dims").value_or(std::vector<int64_t>{});
    if (!ReadColumnInfos(group, "indep", v->indeps_, error) ||
        !ReadColumnInfos(group, "dep", v->deps_, error) || !ReadAttrList(group, v->attrs_, error) ||
        !DescriptionValid(v->indeps_, v->deps_, dims, error))
        return nullptr;
    // Count columns pass a null info, as they carry no attributes. For the others the data set is
    // opened once more by name to read its attribute lists into info.
    auto openCol = [&](const std::string& colName, QYcolumnInfoT* info, int type, int words,
                       HdfColumnC& col) {
        if (!HdfColumnC::Open(group, colName, type, words, col, error)) return false;
        if (info) {
            HdfHandleC set(H5Dopen2(group, colName.c_str(), H5P_DEFAULT));
            return ReadAttrList(set.get(), info->attrs, error);
        }
        return true;
    };
    const size_t L = v->indeps_.size();
    v->indepCols_.resize(L);
    // starts_ has at least one entry, even without independents. Entry 0 stays empty, because the
    // outermost level is a single node and has no counts.
    v->starts_.resize(std::max<size_t>(L, 1));
    for (size_t k = 0; k < L; ++k) {
        if (!openCol(IndepName(k), &v->indeps_[k], v->indeps_[k].type, v->indeps_[k].words, v->indepCols_[k]))
            return nullptr;
        if (k == 0) continue;
        HdfColumnC counts;
        if (!openCol(CountName(k), nullptr, QYindexT, 0, counts)) return nullptr;
        // Each value of level k - 1 owns one node of level k, so there must be as many counts as
        // values there. The limit is tested before the arrays below are allocated.
        const int64_t nodes = v->indepCols_[k - 1].Length();
        if (counts.Length() != nodes || nodes > maxNodesPerLevel) {
            error = "\"" + CountName(k) + "\" must hold one count per value of \"" + IndepName(k - 1) + "\"";
            return nullptr;
        }
        std::vector<int32_t> c(static_cast<size_t>(nodes));
        if (!counts.Read(0, nodes, c.data())) {
            error = "cannot read \"" + CountName(k) + "\"";
            return nullptr;
        }
        // Turns counts into running start positions, with the total as an extra last entry, so
        // node g covers starts[g] up to but not including starts[g + 1]. Counts 2, 0, 3 give 0, 2,
        // 2, 5: node 1 is empty and node 2 covers values 2 to 4.
        auto& starts = v->starts_[k];
        starts.resize(size_t(nodes) + 1);
        int64_t sum = 0;
        for (size_t g = 0; g < c.size(); ++g) {
            if (c[g] < 0) {
                error = "\"" + CountName(k) + "\" holds a negative count";
                return nullptr;
            }
            starts[g] = sum;
            sum += c[g];
        }
        starts[c.size()] = sum;
        // The nodes have to cover the column exactly. A larger sum would send the last nodes past
        // its end, a smaller one would leave values that belong to no node.
        if (sum != v->indepCols_[k].Length()) {
            error = "the counts of \"" + CountName(k) + "\" add up to " + std::to_string(sum) +
                    ", not to the " + std::to_string(v->indepCols_[k].Length()) + " values of \"" +
                    IndepName(k) + "\"";
            return nullptr;
        }
    }
    // A dependent holds one value per innermost point, or a single value when the variable has no
    // independents.
    const int64_t inner = L ? v->indepCols_[L - 1].Length() : 1;
    v->depCols_.resize(v->deps_.size());
    for (size_t j = 0; j < v->deps_.size(); ++j) {
        if (!openCol(DepName(j), &v->deps_[j], v->deps_[j].type, v->deps_[j].words, v->depCols_[j]))
            return nullptr;
        if (v->depCols_[j].Length() != inner) {
            error = "\"" + DepName(j) + "\" holds " + std::to_string(v->depCols_[j].Length()) +
                    " values, not " + std::to_string(inner);
            return nullptr;
        }
    }
    // Without dependents the stored kind is not used for the descriptor, which gets QYindexT
    // instead.
    v->descriptor_.kind = v->deps_.empty() ? QYindexT : int(v->kind_);
    v->descriptor_.first = 0;
    v->descriptor_.count = int(v->deps_.size());
    // The descriptor holds the highest index of a dimension, not its size: dims {2, 3} become {1,
    // 2}.
    for (int64_t d : dims)
        v->descriptor_.dims.push_back(d - 1);
    v->file_ = file;
    return v.release();
}

// Variables without dependents are visited only when bit 0 of flags is set. The result counts the
// visited ones, including the one at which the visitor stopped: a false on the second visit
// returns 2.
int QYdataManager::dm_foreach_var(int flags, const std::function<bool(QYvar*)>& visitor) {
    int seen = 0;
    for (QYvar* v : Vars()) {
        if (!(flags & 1) && v->deps().empty()) continue;
        ++seen;
        if (!visitor(v)) break;
    }
    return seen;
}

// Searches in file order and returns the first match. Before a commit this looks at the old
// dataset; variables added with dm_add_var are not found until the commit has succeeded.
QYvar* QYdataManager::dm_find_var(const std::string& name) {
    for (QYvar* v : Vars())
        if (v->name() == name) return v;
    return nullptr;
}

// The manager owns the returned builder. The pointer is good until dm_commit clears the builders
// or the manager ends.
QYvarBuilderC* QYdataManager::dm_add_var(const std::string& name, const std::vector<QYcolumnInfoT>& indeps,
                                         const std::vector<QYcolumnInfoT>& deps, const QYattributeList& attrs,
                                         std::string& error, int64_t kind, const std::vector<int64_t>& dims) {
    if (!newFile_ || committed_) {
        error = path_ + ": the dataset is not open for writing";
        return nullptr;
    }
    if (name.empty()) {
        error = "a variable needs a name";
        return nullptr;
    }
    if (!DescriptionValid(indeps, deps, dims, error)) return nullptr;
    // Only the variables of the new dataset are compared, so a name from the old one may be used
    // again.
    for (const auto& b : builders_)
        if (b->name_ == name) {
            error = "variable \"" + name + "\" is defined twice";
            return nullptr;
        }
    auto b = std::make_unique<QYvarBuilderC>();
    b->name_ = name;
    // The position in builders_ becomes the group name, "vars/0" for the first variable, and Load
    // later sorts by this number.
    b->groupId_ = int64_t(builders_.size());
    b->groupName_ = "vars/" + std::to_string(b->groupId_);
    b->indeps_ = indeps;
    b->deps_ = deps;
    HdfHandleC group(
        H5Gcreate2(newFile_->id(), b->groupName_.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    auto infos = [](const std::vector<QYcolumnInfoT>& cols, std::vector<std::string>& names,
                    std::vector<int64_t>& types, std::vector<int64_t>& words) {
        for (const auto& c : cols)
            names.push_back(c.name), types.push_back(c.type),
                words.push_back(c.type == QYwideT ? c.words : 0);
    };
    std::vector<std::string> in, dn;
    std::vector<int64_t> it, iw, dt, dw;
    infos(indeps, in, it, iw);
    infos(deps, dn, dt, dw);
    bool ok = group.valid() && HdfHandleC::WriteStringAttr(group.get(), "name", name) &&
              HdfHandleC::WriteIntAttr(group.get(), "kind", kind) && WriteAttrList(group.get(), attrs) &&
              HdfHandleC::WriteStringListAttr(group.get(), "indep_names", in) &&
              HdfHandleC::WriteIntListAttr(group.get(), "indep_types", it) &&
              HdfHandleC::WriteStringListAttr(group.get(), "dep_names", dn) &&
              HdfHandleC::WriteIntListAttr(group.get(), "dep_types", dt) &&
              (dims.empty() || HdfHandleC::WriteIntListAttr(group.get(), "dims", dims));
    if (ok && std::any_of(iw.begin(), iw.end(), [](int64_t w) { return w; }))
        ok = HdfHandleC::WriteIntListAttr(group.get(), "indep_words", iw);
    if (ok && std::any_of(dw.begin(), dw.end(), [](int64_t w) { return w; }))
        ok = HdfHandleC::WriteIntListAttr(group.get(), "dep_words", dw);
    // The columns are stored at their first block (see HdfColumnWriterC).
    const hid_t file = newFile_->id();
    // Makes a writer without storing a column yet. The attributes are copied into the callback,
    // because it runs when the column is stored, when the caller's lists may be gone.
    auto plan = [&](const std::string& colName, const QYcolumnInfoT* info, int type, int words) {
        HdfColumnWriterC::DecorateFnT decorate;
        if (info && info->attrs.count() > 0)
            decorate = [attrs = info->attrs](hid_t set) { return WriteAttrList(set, attrs); };
        return HdfColumnWriterC(file, b->ColumnPath(colName), type, words, std::move(decorate));
    };
    // Slot 0 stays unplanned, since the outermost level has no counts; it is kept so that
    // countCols_ and indepCols_ share the same level index.
    b->countCols_.resize(indeps.size());
    for (size_t k = 0; k < indeps.size(); ++k) {
        b->indepCols_.push_back(plan(IndepName(k), &indeps[k], indeps[k].type, indeps[k].words));
        if (k > 0) b->countCols_[k] = plan(CountName(k), nullptr, QYindexT, 0);
    }
    for (size_t j = 0; j < deps.size(); ++j)
        b->depCols_.push_back(plan(DepName(j), &deps[j], deps[j].type, deps[j].words));
    if (!ok) {
        error = path_ + ": cannot write variable \"" + name + "\"";
        return nullptr;
    }
    builders_.push_back(std::move(b));
    return builders_.back().get();
}

// Can succeed once per manager. If finishing, checking or flushing fails, the old file is
// untouched and the destructor removes the temporary one.
bool QYdataManager::dm_commit(std::string& error) {
    if (!newFile_ || committed_) {
        error = path_ + ": the dataset is not open for writing";
        return false;
    }
    for (const auto& b : builders_)
        if (!b->Finish()) {
            error = path_ + ": cannot write variable \"" + b->name_ + "\"";
            return false;
        }
    // Runs after the builders have finished, because Check compares stored lengths and reads the
    // counts back from the file.
    for (const auto& b : builders_)
        if (!b->Check(error)) {
            error = path_ + ": variable \"" + b->name_ + "\": " + error;
            return false;
        }
    // The column writers are dropped while the file they write to is still open; builder pointers
    // held by callers end here.
    builders_.clear();
    if (H5Fflush(newFile_->id(), H5F_SCOPE_GLOBAL) < 0) {
        error = path_ + ": cannot write the dataset file";
        return false;
    }
    newFile_->Close();
    newFile_.reset();
    std::error_code ec;
    // The rename puts the new file in the old one's place in one step. newFile_ is already reset,
    // so the destructor would not remove the temporary file after a failed rename; that is done
    // here.
    std::filesystem::rename(tempPath_, path_, ec);
    if (ec) {
        std::filesystem::remove(tempPath_, ec);
        error = path_ + ": cannot replace the dataset file";
        return false;
    }
    committed_ = true;
    // Both calls wait for the rename, since only then does path_ name the new content whose
    // identity is remembered and announced.
    HdfProbeC::RememberWritten(path_);
    QYcnotify_written(QYdatasetFileC::Canonical(path_));
    // From now on the manager reads the new dataset, once something asks for it.
    for (QYvar* v : vars_)
        QYvar_unref(v);
    // The manager's references to the old variables are gone now. A pointer obtained before the
    // commit may be used afterwards only if its holder took a reference of its own.
    vars_.clear();
    file_.reset();
    reopen_ = true;
    return true;
}

const std::vector<QYvar*>& QYdataManager::Vars() const {
    if (reopen_) {
        // Cleared before the attempt, so that a file that fails to load is reported once and not
        // opened again on each call; the list then stays empty.
        reopen_ = false;
        std::string error;
        file_ = QYdatasetFileC::Open(path_, false, 0, 0, error);
        // A file just written that does not load is reported like any broken dataset.
        if (!file_ || !Load(file_, vars_, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    return vars_;
}

// A level outside the variable returns false and writes nothing. The sign is tested before the
// cast, which would turn -1 into a huge index.
bool QYvarBuilderC::AppendIndep(int level, const void* values, int64_t n, int64_t room) {
    return level >= 0 && size_t(level) < indepCols_.size() &&
           indepCols_[size_t(level)].Append(values, n, room);
}

bool QYvarBuilderC::AppendIndepStrings(int level, const std::string* values, int64_t n) {
    return level >= 0 && size_t(level) < indepCols_.size() &&
           indepCols_[size_t(level)].AppendStrings(values, n);
}

// The block is searched for negative counts before anything is appended, so it is refused as a
// whole. A count of 0 is allowed and stands for a point with no inner values. Level 0 is refused,
// as it has no counts.
bool QYvarBuilderC::AppendCounts(int level, const int32_t* counts, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        if (counts[i] < 0) return false;
    return level >= 1 && size_t(level) < countCols_.size() && countCols_[size_t(level)].Append(counts, n);
}

bool QYvarBuilderC::AppendDep(int column, const void* values, int64_t n, int64_t room) {
    return column >= 0 && size_t(column) < depCols_.size() &&
           depCols_[size_t(column)].Append(values, n, room);
}

bool QYvarBuilderC::AppendDepStrings(int column, const std::string* values, int64_t n) {
    return column >= 0 && size_t(column) < depCols_.size() &&
           depCols_[size_t(column)].AppendStrings(values, n);
}

void QYvarBuilderC::SetChunkValues(int64_t n) {
    for (auto* cols : {&indepCols_, &countCols_, &depCols_})
        for (HdfColumnWriterC& col : *cols)
            col.SetChunkValues(n);
}

// Unlike the append methods, this and ExpectDep ignore a number out of range without telling the
// caller.
void QYvarBuilderC::ExpectIndep(int level, int64_t n) {
    if (level >= 0 && size_t(level) < indepCols_.size()) indepCols_[size_t(level)].ExpectLength(n);
}

void QYvarBuilderC::ExpectDep(int column, int64_t n) {
    if (column >= 0 && size_t(column) < depCols_.size()) depCols_[size_t(column)].ExpectLength(n);
}

// Lets this variable use another one's stored independent instead of a second copy. The refusals
// here change nothing, so the caller can still append the values itself. It has to be called
// before this column is stored, and both columns must have the same type.
bool QYvarBuilderC::ShareIndep(int level, const QYvarBuilderC& other, int otherLevel) {
    if (level < 0 || size_t(level) >= indepCols_.size() || otherLevel < 0 ||
        size_t(otherLevel) >= other.indepCols_.size() || indepCols_[size_t(level)].Made() ||
        other.indeps_[size_t(otherLevel)].type != indeps_[size_t(level)].type)
        return false;
    // This variable's own column was never stored; the link takes its place.
    return other.indepCols_[size_t(otherLevel)].SharedAt(ColumnPath(IndepName(size_t(level))),
                                                         indepCols_[size_t(level)]);
}

// The Valid test passes over slots that were never planned, such as countCols_[0]. The first
// column that fails ends the run.
bool QYvarBuilderC::Finish() {
    for (auto* cols : {&indepCols_, &countCols_, &depCols_})
        for (HdfColumnWriterC& col : *cols)
            if (col.Valid() && !col.Finish()) return false;
    return true;
}

std::string QYvarBuilderC::ColumnPath(const std::string& column) const {
    return "/" + groupName_ + "/" + column;
}

// Applies the length and count rules of LoadVar to the stored columns, so that a variable that
// could not be loaded stops the commit while the old file still exists. With 3 values at level 0
// there must be 3 counts; if these are 2, 0, 3, level 1 must hold 5 values.
bool QYvarBuilderC::Check(std::string& error) const {
    const size_t L = indeps_.size();
    std::vector<int64_t> lengths(L);
    for (size_t k = 0; k < L; ++k)
        lengths[k] = indepCols_[k].StoredLength();
    for (size_t k = 1; k < L; ++k)
        if (countCols_[k].StoredLength() != lengths[k - 1]) {
            error =
                "level " + std::to_string(k) + " needs one count per value of level " + std::to_string(k - 1);
            return false;
        }
    for (size_t k = 1; k < L; ++k) {
        std::vector<int32_t> c(static_cast<size_t>(lengths[k - 1]));
        int64_t sum = 0;
        if (!countCols_[k].Read(0, lengths[k - 1], c.data())) return false;
        for (int32_t x : c)
            sum += x;
        if (sum != lengths[k]) {
            error = "the counts of level " + std::to_string(k) + " do not add up to its values";
            return false;
        }
    }
    // Without independents each dependent must hold exactly one value, the same length LoadVar
    // expects.
    const int64_t inner = L ? lengths[L - 1] : 1;
    for (size_t j = 0; j < deps_.size(); ++j)
        if (depCols_[j].StoredLength() != inner) {
            error = "dependent \"" + deps_[j].name + "\" has " + std::to_string(depCols_[j].StoredLength()) +
                    " values, not " + std::to_string(inner);
            return false;
        }
    return true;
}

// Returns -1 only for a null argument or a path that is not a regular file. Other outcomes return
// 0 with the state in words[1]: 0 writable, 1 not writable, 2 being written, 5 cannot be opened, 6
// not HDF5. words[0] gets the format version only for states 0 and 1.
int QYdataManager_get_file_status(const char* path, QYfileStatusT* status) {
    if (!path || !status) return -1;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return -1;
    *status = QYfileStatusT{};
    std::string error;
    // Asked first, so that a dataset still being written is reported as such before its content is
    // looked at.
    if (QYdatasetFileC::OpenState(path) == 2) {
        status->words[1] = 2;
        return 0;
    }
    if (H5Fis_hdf5(path) <= 0) {
        status->words[1] = 6;
        return 0;
    }
    const auto openable = [&](std::string& e) { return QYdatasetFileC::Open(path, false, 0, 0, e) != nullptr; };
    // The file is opened in a child first and here only if that worked; inside a child it is
    // opened directly. This covers opening alone, so a file with a broken variable can still be
    // reported as readable.
    if (!(HdfProbeC::InChild() ? openable(error) : HdfProbeC::Run(path, openable, error) && openable(error))) {
        status->words[1] = 5;
        return 0;
    }
    status->words[0] = QYdatasetFileC::FormatVersion;
    status->words[1] = access(path, W_OK) == 0 ? 0 : 1;
    return 0;
}
