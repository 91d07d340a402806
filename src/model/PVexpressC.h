// A registered expression of a document's dataset object: its name, text, server handle, owning object,
// result and last error. A stand-in until the dataset subsystem supplies evaluation: a text evaluates
// only when it is a number, a variable of the link's dataset or the name of another expression.
#pragma once

#include "model/NumberFormatT.h"
#include "sys/StringC.h"

#include <complex>
#include <cstdint>
#include <vector>

class DSScommC;
class PVbaseC;
class PVdssObjC;
class PVvalT;

class PVexpressC {
public:
    // Kind 0 registers the expression and evaluates it, kind 2 registers it without evaluating.
    PVexpressC(DSScommC* link, const StringC& name, const StringC& text, int32_t kind);
    ~PVexpressC();
    PVexpressC(const PVexpressC&) = delete;
    PVexpressC& operator=(const PVexpressC&) = delete;

    const StringC& Name() const { return name_; }
    const StringC& Text() const { return text_; }
    int64_t Handle() const { return handle_; }
    PVbaseC* OwnerObject() const { return owner_; }
    void SetOwnerObject(PVbaseC* owner) { owner_ = owner; }

    // Registers again when there is no handle and fetches a new result descriptor.
    void Refresh();
    // 1 when the expression has a live handle and result descriptor, else 0.
    int ValidateHandle();
    bool IsHandle(int64_t handle) const { return handle != 0 && handle == handle_; }
    // The server dropped the handle (or its result): the next refresh registers again.
    void DropHandle();
    void InvalidateResult() { resultValid_ = false; }

    // The dataset object that holds the expression (set when it is added there).
    void SetDatasetObject(PVdssObjC* dss) { dss_ = dss; }
    PVdssObjC* DatasetObject() const { return dss_; }
    // Renames and registers again; the dataset object keeps its list in name order.
    void SetName(const StringC& name);
    // Replaces the text and registers it again, evaluating it; non-zero on success.
    int SetExpressionText(const StringC& text);
    // 0 text references and a marker's internal equation, 1 equations and a marker's visible equation.
    void SetUsageKind(int32_t kind) { usageKind_ = kind; }
    int32_t UsageKind() const { return usageKind_; }
    // 1 blocks automatic evaluation of the expression's word, 0 releases it.
    void SetWordBlockFlag(int flag) { wordBlocked_ = flag != 0; }
    bool WordBlocked() const { return wordBlocked_; }
    bool IsDeactivated() const { return deactivated_; }
    void SetDeactivated(bool on) { deactivated_ = on; }
    // 0 evaluates automatically, 2 on request only.
    int32_t EvaluationMode() const { return evaluationMode_; }
    void SetEvaluationMode(int32_t mode) { evaluationMode_ = mode; }
    // Drops nothing in this stand-in: it keeps a single result.
    void TrimHistory() {}

    // The result: one block of points (1 block when invalid).
    int GetNumBlocks() const { return 1; }
    int GetNumPoints(int block) const;
    // One value in the format: the independent value when `independent` is non-zero. "" out of range,
    // "<invalid>" without a valid handle.
    void GetFormattedValue(StringC& out, int block, int point, const NumberFormatT& format, int independent,
                           StringC* unit = nullptr);
    const StringC& GetUnitString() const { return unit_; }
    void GetErrorMessage(StringC& out) const { out = error_; }
    int GetErrorLocation() const { return errorLocation_; }
    void GetErrorDetail(StringC& out) const { out = errorDetail_; }
    void ClearErrorMessage();
    // The expressions that read this one: flag 0 one text, each name followed by ","; flag 1 a value list.
    void GetEvaluatedText(PVvalT& out, int listFlag) const;
    int32_t EvaluationCount() const { return evaluations_; }
    int32_t RefreshCount() const { return refreshes_; }
    // Never reused, unlike addresses: walks that keep copies of the list tell expressions apart by it.
    uint64_t Serial() const { return serial_; }

private:
    // Computes the result from the text; false with the error set when it cannot.
    bool Evaluate();
    bool EvaluateInto(std::vector<double>& x, std::vector<std::complex<double>>& y, bool& isComplex,
                      int depth);

    DSScommC* link_;
    PVdssObjC* dss_ = nullptr;
    StringC name_;
    StringC text_;
    int64_t handle_ = 0;
    PVbaseC* owner_ = nullptr;
    bool resultValid_ = false;
    int32_t refreshes_ = 0;
    uint64_t serial_;
    int32_t usageKind_ = 0;
    int32_t evaluationMode_ = 0;
    int32_t evaluations_ = 0;
    bool wordBlocked_ = false;
    bool deactivated_ = true;
    std::vector<double> x_;
    std::vector<std::complex<double>> y_;
    bool complex_ = false;
    StringC unit_;
    StringC error_;
    StringC errorDetail_;
    int errorLocation_ = -1;
};
