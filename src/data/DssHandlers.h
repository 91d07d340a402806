// The request handlers of the in-process dataset server, one per request word; each writes its reply
// and answers 0 (served) or -1 (failed). The data-message handlers serve the client's uploads.
#pragma once

#include "data/DssRequestC.h"

namespace dss {

// Files and channels.
int New(const DssRequestC& r);
int IsWritable(const DssRequestC& r);
int GetByteorder(const DssRequestC& r);
int Open(const DssRequestC& r);
int Open2(const DssRequestC& r);
int GetSize(const DssRequestC& r);
int Read(const DssRequestC& r);
int Seek(const DssRequestC& r);
int Close(const DssRequestC& r);
int Flush(const DssRequestC& r);
int Delete(const DssRequestC& r);
int RegisterVar(const DssRequestC& r);
int UnregisterVar(const DssRequestC& r);

// Datasets.
int DatasetList(const DssRequestC& r);
int DatasetListNames(const DssRequestC& r);
int DatasetP(const DssRequestC& r);
int DatasetReset(const DssRequestC& r);
int DatasetDelete(const DssRequestC& r);
int DatasetRename(const DssRequestC& r);
int DatasetRenameDelete(const DssRequestC& r);
int DatasetRenameDeleteTunez(const DssRequestC& r);
int DatasetRenameDeleteAsynch(const DssRequestC& r);

// Contexts, expressions and their messages.
int DebugExpr(const DssRequestC& r);
int ChangeContextNotifies(const DssRequestC& r);
int DatasetChangeNotifies(const DssRequestC& r);
int CreateContext(const DssRequestC& r);
int DeleteContext(const DssRequestC& r);
int ChangeDataset(const DssRequestC& r);
int ChangeExpression(const DssRequestC& r);
int CreateExpression(const DssRequestC& r);
int Evaluate(const DssRequestC& r);
int DeleteExpression(const DssRequestC& r);
int Resync(const DssRequestC& r);
int GetError(const DssRequestC& r);
int GetWarning(const DssRequestC& r);
int GetStatus(const DssRequestC& r);

// Results.
int GetInfo(const DssRequestC& r);
int GetNumberOfPoints(const DssRequestC& r);
int ReadDep(const DssRequestC& r);
int ReadIndep(const DssRequestC& r);
int GetAttrs(const DssRequestC& r);
int ReadAhead(const DssRequestC& r);

// Data messages.
int Write(const DssRequestC& r);
int Notify(const DssRequestC& r);
int ReceiveDataset(int client, const char* text);

} // namespace dss
