/*
 * Moves a dataset file over GEMX as a request text, a run of length-prefixed chunks and an end
 * message. The sender streams the file from disk, and the receiver collects the chunks in a
 * temporary file that it opens as a dataset once the end has arrived. Both sides depend on the
 * same 10-byte length field and on category 10 closing the run.
 */
#include "dataserver/QYvarIO.h"

#include "cmdsrv/genserver.h"
#include "dataserver/DataServerC.h"
#include "dataset/QYdataManager.h"
#include "gemx/gemx.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t chunkBytes = 65536;
constexpr size_t headerBytes = 10;

} // namespace

int QYvarIO_send_all_QYvars_GEMX_command(int handle, const std::string& datasetName,
                                         const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    const std::string request = "REQ_QYVARS_XFER " + DataServerC::Quote(datasetName);
    bool ok = gemx_send_msg(handle, 11, request.c_str(), 0) != 0;
    std::vector<char> buf(headerBytes + chunkBytes);
    size_t n;
    while (ok && (n = std::fread(buf.data() + headerBytes, 1, chunkBytes, f)) > 0) {
        // The length is padded with blanks to the fixed field, so 4096 becomes "4096" and six
        // blanks; it shares the buffer with its chunk and both go out as one message.
        std::string header = std::to_string(n);
        header.resize(headerBytes, ' ');
        std::copy(header.begin(), header.end(), buf.begin());
        ok = gemx_send_msg(handle, 11, buf.data(), headerBytes + n) != 0;
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and after an error no end message is sent.
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok && gemx_send_msg(handle, 10, nullptr, 0) ? 1 : 0;
}

std::shared_ptr<QYdataManager> QYvarIO_receive_all_QYvars_GEMX_command(int handle, const char* requestText,
                                                                       std::string& datasetName,
                                                                       std::string& error) {
    std::vector<std::string> words;
    if (genserver_parse_args(requestText, &words) < 2 || words[0] != "REQ_QYVARS_XFER" || words[1].empty()) {
        error = "REQ_QYVARS_XFER needs a dataset name";
        return nullptr;
    }
    datasetName = words[1];
    char temp[] = "/tmp/pvs_qyvars_XXXXXX";
    const int fd = mkstemp(temp);
    if (fd < 0) {
        error = "cannot make a temporary file";
        return nullptr;
    }
    FILE* out = fdopen(fd, "wb");
    // Without an output stream the loop still runs, because the chunks must be taken off the
    // channel in any case.
    bool ok = out != nullptr;
    for (;;) {
        GemxMessage m;
        if (!gemx_read_and_process_data_message(handle, &m)) {
            error = "the transfer stopped before its end";
            ok = false;
            break;
        }
        if (m.category() == 10) break;
        size_t n = 0;
        const char* p = m.data();
        // from_chars stops at the padding blanks; the number must then equal the payload size
        // without the field, so a message of 4106 bytes has to announce 4096.
        if (m.category() != 11 || m.size() < headerBytes ||
            std::from_chars(p, p + headerBytes, n).ec != std::errc() || n != m.size() - headerBytes) {
            error = "a chunk of the transfer is broken";
            ok = false;
            continue; // read on to the end so that later requests are not taken for chunks
        }
        ok = ok && std::fwrite(p + headerBytes, 1, n, out) == n;
    }
    // fclose comes first in the condition so that the file is closed even after an earlier
    // failure; it also flushes, so a late write error is noticed before the file is opened as a
    // dataset.
    ok = out && std::fclose(out) == 0 && ok;
    std::shared_ptr<QYdataManager> dm;
    if (ok) {
        dm = QYdataManager::dm_new(QYdatasetKind, temp, {}, &error);
        if (!dm) error = "the transfer of \"" + datasetName + "\" is no dataset: " + error;
    }
    // The open dataset stays readable after its name is gone.
    unlink(temp);
    return dm;
}
