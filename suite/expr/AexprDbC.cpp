#include "expr/AexprDbC.h"

#include "expr/AexprValues.h"
#include "expr/ExprVarReader.h"

#include "dataset/QYdataManager.h"
#include "zsl/Autil.h"
#include "zsl/Lexer.h"
#include "zsl/Vocabulary.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <stdexcept>

namespace {

// Equations may read equations this deep; a longer chain is a fault, not a stack overflow.
constexpr size_t maxChain = 64;

std::unordered_map<uint64_t, AexprEntryT*>& Registry() {
    static std::unordered_map<uint64_t, AexprEntryT*> registry;
    return registry;
}

uint64_t nextSerial = 1;

// Functions whose value depends on more than their arguments (the names that exist, other datasets):
// an equation calling one is evaluated afresh each time.
bool CallsUnstableFunction(const AexprEntryT& entry) {
    for (const char* f : {"exists", "what", "collect"})
        if (entry.reads.count(f)) return true;
    return std::any_of(entry.reads.begin(), entry.reads.end(),
                       [](const std::string& n) { return n.rfind("bud_", 0) == 0; });
}

bool HandleOf(const AvocWordC* word, uint64_t serial) {
    uint64_t s = 0;
    return word && AexprHandleSerial(avoc_word_value(word), s) && s == serial;
}

} // namespace

AexprDbC::AexprDbC(const char* vocabulary)
    : vocabularyName_(vocabulary ? vocabulary : "ZSL"), vocabulary_(avoc_create(vocabularyName_.c_str())) {}

AexprDbC::~AexprDbC() {
    for (auto& [serial, e] : entries_) {
        RemoveWord(*e);
        Registry().erase(serial);
    }
}

AexprEntryT* AexprDbC::FindAny(uint64_t serial) {
    auto it = Registry().find(serial);
    return it == Registry().end() ? nullptr : it->second;
}

AexprEntryT* AexprDbC::Find(uint64_t serial) {
    // Every entry of every database is in the registry: one hashed look instead of a walk of the tree.
    AexprEntryT* e = FindAny(serial);
    return e && e->db == this ? e : nullptr;
}

AexprEntryT* AexprDbC::VisibleEquation(const std::string& name) const {
    auto it = name.empty() ? named_.end() : named_.find(name);
    if (it == named_.end()) return nullptr;
    AexprEntryT* e = it->second;
    return e->word && avoc_word_blocked(e->word) ? nullptr : e;
}

void AexprDbC::DefineWord(AexprEntryT& entry, AvocWordC* word) {
    AvalT* handle = AexprMakeHandle(entry.serial);
    entry.word = avoc_set_word_value(word, handle);
    aval_free_value(handle);
}

void AexprDbC::RemoveWord(AexprEntryT& entry) {
    // Another database may have taken the name over; only our own word goes.
    if (entry.word && HandleOf(vocabulary_->Word(entry.name), entry.serial)) {
        vocabulary_->words.erase(entry.name);
        ++zsl::gWordGeneration;
    }
    entry.word = nullptr;
}

AexprEntryT* AexprDbC::Read(const std::string& text, bool constant, AexprEntryT* reuse, std::string& error,
                            int& position) {
    return Read(ExprParse(text), text, constant, reuse, error, position);
}

AexprEntryT* AexprDbC::Read(ExprParseT parse, const std::string& text, bool constant, AexprEntryT* reuse,
                            std::string& error, int& position) {
    position = parse.errorPosition;
    if (!parse.ok) {
        error = parse.error;
        return nullptr;
    }
    std::unique_ptr<AexprEntryT> fresh;
    AexprEntryT* entry = reuse;
    if (!entry) {
        fresh = std::make_unique<AexprEntryT>();
        entry = fresh.get();
    }
    // The name's place is found once (hundreds of equations are read while a document opens): taken by
    // another equation it refuses the text, else it is held for this one.
    bool placed = false;
    if (!parse.name.empty()) {
        auto [it, added] = named_.try_emplace(parse.name, entry);
        if (!added && it->second != reuse) {
            error = "the equation \"" + parse.name + "\" is already defined";
            return nullptr;
        }
        placed = added;
    }
    // Checked before anything changes: a refused text leaves the expression as it was. A name that
    // takes a word of its own here has it made in the same look (a value word until the entry's handle
    // is given to it).
    const bool wordMade = !parse.name.empty() && (!entry->word || entry->name != parse.name);
    AvocWordC* const w = parse.name.empty() ? nullptr
                         : wordMade         ? vocabulary_->DefineWord(parse.name)
                                            : vocabulary_->Word(parse.name);
    if (w && avoc_word_is_function(w)) {
        if (placed) named_.erase(parse.name);
        error = "the name \"" + parse.name + "\" belongs to a ZSL function";
        return nullptr;
    }
    if (fresh) {
        fresh->serial = nextSerial++;
        fresh->db = this;
    }
    // The readers of the old name and of the new one see another equation now.
    std::string oldName;
    if (entry->name != parse.name) {
        RemoveWord(*entry);
        if (!entry->name.empty()) named_.erase(entry->name);
        oldName = std::move(entry->name);
    }
    entry->name = std::move(parse.name);
    entry->text = text;
    entry->tree = std::move(parse.tree);
    if (!fresh) CountReaders(*entry, -1);
    entry->reads.clear();
    entry->absent.clear();
    ExprCollectNames(*entry->tree, entry->reads);
    CountReaders(*entry, 1);
    entry->constant = constant;
    entry->constValue = nullptr;
    if (wordMade) DefineWord(*entry, w);
    entry->visible = !(entry->word && avoc_word_blocked(entry->word));
    entry->kept = nullptr;
    if (fresh) {
        Registry()[entry->serial] = entry;
        entries_[entry->serial] = std::move(fresh);
    }
    std::vector<std::string> changed;
    for (const std::string* name : {&entry->name, &oldName})
        if (!name->empty() && readers_.count(*name)) changed.push_back(*name);
    if (!changed.empty()) ForgetReaders(std::move(changed));
    return entry;
}

bool AexprDbC::Delete(uint64_t serial) {
    auto it = entries_.find(serial);
    if (it == entries_.end()) return false;
    const std::string name = it->second->name;
    CountReaders(*it->second, -1);
    if (!name.empty()) named_.erase(name);
    RemoveWord(*it->second);
    Registry().erase(serial);
    entries_.erase(it);
    ForgetReaders({name});
    return true;
}

ExprValueP AexprDbC::Evaluate(AexprEntryT& entry) {
    if (entry.constant && entry.constValue) return entry.constValue;
    CompareWords();
    memo_.clear();
    chain_.clear();
    absentSeen_.clear();
    AexprMessageT m;
    m.expression = entry.text;
    try {
        ExprValueP v = EvaluateNested(entry);
        memo_.clear();
        return v;
    } catch (ExprFailT& f) {
        m.location = f.position;
        m.function = f.function;
        m.chain = std::move(f.chain);
        m.text = std::move(f.message);
    } catch (const std::bad_alloc&) {
        m.text = "out of memory";
    } catch (const std::length_error&) {
        m.text = "out of memory";
    }
    memo_.clear();
    chain_.clear();
    entry.messages.push_back(std::move(m));
    return nullptr;
}

bool AexprDbC::KeepsValue(AexprEntryT& entry, const ExprDataC* value) {
    // The same checks Evaluate makes before it answers a kept value.
    if (entry.constant && entry.constValue) return entry.constValue.get() == value;
    CompareWords();
    return entry.kept && entry.kept.get() == value && KeptValueGood(entry);
}

ExprValueP AexprDbC::EvaluateNested(AexprEntryT& entry) {
    if (entry.constant && entry.constValue) return entry.constValue;
    if (std::find(chain_.begin(), chain_.end(), &entry) != chain_.end()) {
        std::string loop;
        for (const AexprEntryT* e : chain_)
            loop += e->name + " -> ";
        ExprThrow("\"" + entry.name + "\" depends on itself: " + loop + entry.name);
    }
    if (chain_.size() >= maxChain)
        ExprThrow("equations read each other more than " + std::to_string(maxChain) + " deep");
    // What an equation read reaches its readers: they are as unstable as it is, and they depend on the
    // names it found nothing under.
    auto reuse = [&](const ExprValueP& v) {
        if (entry.unstable) Unstable();
        absentSeen_.insert(absentSeen_.end(), entry.absent.begin(), entry.absent.end());
        return v;
    };
    if (!entry.name.empty())
        if (auto it = memo_.find(entry.name); it != memo_.end()) return reuse(it->second);
    if (KeptValueGood(entry)) {
        if (!entry.name.empty()) memo_[entry.name] = entry.kept;
        return reuse(entry.kept);
    }
    entry.kept = nullptr;
    const uint64_t unstableBefore = unstable_;
    const size_t absentBefore = absentSeen_.size();
    if (CallsUnstableFunction(entry)) Unstable();
    chain_.push_back(&entry);
    ExprEvalC eval(*this);
    ExprValueP v = eval.Eval(*entry.tree);
    chain_.pop_back();
    entry.unstable = unstable_ != unstableBefore;
    std::vector<std::string> absent(absentSeen_.begin() + std::ptrdiff_t(absentBefore), absentSeen_.end());
    std::sort(absent.begin(), absent.end());
    absent.erase(std::unique(absent.begin(), absent.end()), absent.end());
    if (absent != entry.absent) {
        CountReaders(entry, -1);
        entry.absent = std::move(absent);
        CountReaders(entry, 1);
    }
    if (!entry.unstable) entry.kept = v;
    if (!entry.name.empty()) memo_[entry.name] = v;
    if (entry.constant) entry.constValue = v;
    return v;
}

bool AexprDbC::KeptValueGood(const AexprEntryT& entry) const {
    if (!entry.kept) return false;
    for (const std::string& name : entry.absent) {
        auto cell = vocabulary_->globals.find(name);
        if (cell != vocabulary_->globals.end() && cell->second->defined) return false;
        AvocWordC* w = avoc_find_word(vocabulary_, name.c_str());
        if (w && !avoc_word_blocked(w)) return false;
    }
    return true;
}

void AexprDbC::CountReaders(const AexprEntryT& entry, int delta) {
    auto count = [&](const std::string& name) {
        if ((readers_[name] += delta) <= 0) readers_.erase(name);
    };
    for (const std::string& name : entry.reads)
        count(name);
    for (const std::string& name : entry.absent)
        if (!entry.reads.count(name)) count(name);
}

void AexprDbC::ForgetReaders(std::vector<std::string> names) {
    names.erase(std::remove_if(names.begin(), names.end(),
                               [this](const std::string& n) { return n.empty() || !readers_.count(n); }),
                names.end());
    std::set<std::string> seen(names.begin(), names.end());
    while (!names.empty()) {
        std::vector<std::string> next;
        for (auto& [serial, e] : entries_) {
            const bool reads = std::any_of(names.begin(), names.end(), [&e = *e](const std::string& n) {
                return e.reads.count(n) || std::binary_search(e.absent.begin(), e.absent.end(), n);
            });
            if (!reads) continue;
            e->kept = nullptr;
            if (trackStale_) stale_.insert(serial);
            if (!e->name.empty() && readers_.count(e->name) && seen.insert(e->name).second)
                next.push_back(e->name);
        }
        names = std::move(next);
    }
}

std::vector<uint64_t> AexprDbC::TakeStaleReaders() {
    std::vector<uint64_t> out(stale_.begin(), stale_.end());
    stale_.clear();
    // An entry deleted since it was noted has no owner left to tell.
    out.erase(std::remove_if(out.begin(), out.end(), [this](uint64_t s) { return !entries_.count(s); }), out.end());
    return out;
}

void AexprDbC::ForgetAllValues() {
    for (auto& [serial, e] : entries_)
        e->kept = nullptr;
}

void AexprDbC::CompareWords() {
    if (wordGeneration_ == zsl::gWordGeneration) return;
    wordGeneration_ = zsl::gWordGeneration;
    std::vector<std::string> changed;
    for (auto& [serial, e] : entries_) {
        const bool visible = !(e->word && avoc_word_blocked(e->word));
        if (visible == e->visible) continue;
        e->visible = visible;
        e->kept = nullptr;
        changed.push_back(e->name);
    }
    if (!changed.empty()) ForgetReaders(std::move(changed));
}

bool AexprDbC::NameUnused(const std::string& name) {
    // One identifier token (no keyword) parses to that name: a new equation's candidate names are
    // asked here one after another, and are answered without building a tree.
    if (!zsl::IsPlainIdentifier(name)) {
        ExprParseT parse = ExprParse(name);
        if (!parse.ok || !parse.name.empty() || !parse.tree || parse.tree->kind != ExprNodeT::NameE ||
            parse.tree->name != name)
            return false;
    }
    if (name == "j") return false;
    if (const ExprFunctionRowT* f = ExprFindFunction(name); f && f->minArgs == 0) return false;
    return chain_.empty() && !Exists(name);
}

std::string AexprDbC::VariableName(const std::string& name) const {
    if (!dm_) return "";
    if (dm_->dm_find_var(name)) return name;
    // "S21" stands for "S[2,1]" as network parameters are written.
    if (name.size() == 3 && std::isalpha(uint8_t(name[0])) && std::isdigit(uint8_t(name[1])) &&
        std::isdigit(uint8_t(name[2]))) {
        const std::string full = name.substr(0, 1) + "[" + name[1] + "," + name[2] + "]";
        if (dm_->dm_find_var(full)) return full;
    }
    return "";
}

ExprValueP AexprDbC::Variable(const std::string& name) {
    if (auto it = variables_.find(name); it != variables_.end()) return it->second;
    std::string error;
    ExprValueP v = ExprReadVariable(dm_->dm_find_var(name), error);
    if (!v) ExprThrow(error);
    variables_[name] = v;
    return v;
}

// The name of a matrix's first element ("S[1,1]" of "S"), written into a buffer kept for it: every
// candidate name of a new equation is asked whether it names a matrix.
namespace {
const std::string& FirstElementName(const std::string& name) {
    thread_local std::string element;
    return element.assign(name).append("[1,1]");
}
} // namespace

ExprValueP AexprDbC::Matrix(const std::string& name) {
    if (!dm_ || !dm_->dm_find_var(FirstElementName(name))) return nullptr;
    if (auto it = variables_.find(name); it != variables_.end()) return it->second;
    int64_t n = 1;
    while (dm_->dm_find_var(name + "[1," + std::to_string(n + 1) + "]"))
        ++n;
    auto m = std::make_shared<ExprDataC>();
    for (int64_t i = 1; i <= n; ++i)
        for (int64_t k = 1; k <= n; ++k) {
            const std::string element = name + ExprIndexSuffix({i, k});
            if (!dm_->dm_find_var(element))
                ExprThrow("the matrix \"" + name + "\" has no element " + element);
            ExprValueP e = Variable(element);
            if (m->deps.empty()) {
                m->sweep = e->sweep;
                m->attrs = e->attrs;
            } else if ((m->sweep == nullptr) != (e->sweep == nullptr) ||
                       (m->sweep && !m->sweep->SameShape(*e->sweep))) {
                ExprThrow("the elements of the matrix \"" + name + "\" have different sweeps");
            }
            m->deps.push_back(e->Dep());
            m->depNames.push_back(element);
        }
    m->dims = {n, n};
    m->name = name;
    variables_[name] = m;
    return m;
}

ExprValueP AexprDbC::Lookup(const std::string& name) {
    AexprEntryT* e = VisibleEquation(name);
    const std::string var = VariableName(name);
    // Inside its own text an equation's name means the dataset variable it shadows (S21 = dB(S21)).
    if (e && !var.empty() && std::find(chain_.begin(), chain_.end(), e) != chain_.end()) e = nullptr;
    if (e) {
        try {
            return EvaluateNested(*e);
        } catch (ExprFailT& f) {
            // The fault is shown at the name in the outer text; the chain says where it happened.
            f.chain.insert(f.chain.begin(), e->name);
            f.position = -1;
            chain_.erase(std::find(chain_.begin(), chain_.end(), e), chain_.end());
            throw;
        }
    }
    if (!var.empty()) return Variable(var);
    if (ExprValueP m = Matrix(name)) return m;
    if (ExprValueP v = ScriptValue(name)) {
        // A script may set it again at any time.
        Unstable();
        return v;
    }
    ExprThrow("unknown name \"" + name + "\"");
}

ExprValueP AexprDbC::ScriptValue(const std::string& name) const {
    // A global variable of the vocabulary's scripts, then a constant word.
    auto cell = vocabulary_->globals.find(name);
    if (cell != vocabulary_->globals.end() && cell->second->defined)
        return AexprFromAval(&cell->second->value);
    AvocWordC* w = avoc_find_word(vocabulary_, name.c_str());
    if (w && !avoc_word_blocked(w) && !avoc_word_is_function(w)) return AexprFromAval(avoc_word_value(w));
    return nullptr;
}

bool AexprDbC::Exists(const std::string& name) {
    if (VisibleEquation(name) || !VariableName(name).empty() || (dm_ && dm_->dm_find_var(FirstElementName(name))))
        return true;
    return NoteScriptLookup(name, ScriptValue(name) != nullptr);
}

bool AexprDbC::HasScriptFunction(const std::string& name) {
    AvocWordC* w = avoc_find_word(vocabulary_, name.c_str());
    return NoteScriptLookup(name, w && avoc_word_is_function(w) && !avoc_word_blocked(w));
}

bool AexprDbC::NoteScriptLookup(const std::string& name, bool found) {
    // While equations are evaluated: what a script holds may change unseen, and a name missing now is
    // watched for, so that its later appearance reaches the equations that asked.
    if (!chain_.empty()) {
        if (found)
            Unstable();
        else
            absentSeen_.push_back(name);
    }
    return found;
}

ExprValueP AexprDbC::CallScript(const std::string& name, const std::vector<ExprValueP>& args) {
    Unstable();
    std::vector<AvalT*> values;
    for (const ExprValueP& a : args)
        values.push_back(a ? aexpr_make_value(a) : aval_create_null());
    ZslMessageRecordT record;
    ZslMessageRecordT* previous = catch_zsl_messages(&record, 1);
    AvalT* result = nullptr;
    const int ran =
        autil_callv(vocabularyName_.c_str(), name.c_str(), &result, int(values.size()), values.data());
    catch_zsl_messages(previous, 0);
    aval_free_values(int(values.size()), values.data());
    if (!ran) {
        aval_free_value(result);
        ExprThrow("the ZSL function failed" +
                  (record.messages.empty() ? std::string() : ": " + record.messages.back().text));
    }
    ExprValueP v = result ? AexprFromAval(result) : nullptr;
    aval_free_value(result);
    if (!v) ExprThrow("the ZSL function gave no value an equation can use");
    return v;
}

std::vector<std::string> AexprDbC::Uses(const AexprEntryT* entry) const {
    std::vector<std::string> out;
    if (!entry) return out;
    for (const std::string& name : entry->reads)
        if (name != entry->name && VisibleEquation(name)) out.push_back(name);
    return out;
}

std::vector<std::string> AexprDbC::Dependents(const std::string& name, bool hierarchy) const {
    std::vector<std::string> out;
    std::set<std::string> seen{name};
    std::vector<std::string> level{name};
    while (!level.empty()) {
        std::vector<std::string> next;
        for (const std::string& n : level)
            for (const auto& [serial, e] : entries_)
                if (!e->name.empty() && e->reads.count(n) && seen.insert(e->name).second)
                    next.push_back(e->name);
        out.insert(out.end(), next.begin(), next.end());
        if (!hierarchy) break;
        level = std::move(next);
    }
    return out;
}
