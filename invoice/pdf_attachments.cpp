#include "invoice/pdf_attachments.h"

#include <memory>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <stdexcept>

namespace quor::invoice {

namespace {

// Collects a stream's decoded bytes; stops the decoding once there are more than an invoice XML
// may have, so a compressed bomb costs no more than that.
class BoundedSink final : public Pipeline {
public:
    explicit BoundedSink(std::size_t limit) : Pipeline("attachment", nullptr), limit_(limit) {}
    void write(unsigned char const* data, std::size_t length) override {
        if (length > limit_ - bytes.size()) {
            throw std::length_error("attachment too large");
        }
        bytes.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {}
    std::string bytes;

private:
    std::size_t limit_;
};

// The attached files of a PDF, in the order an invoice is looked for: the catalogue's /AF, the
// embedded-files name tree, then /AF and file-attachment annotations of the first pages. Each
// stream once; all of them together decode to no more than a PDF may hold.
class AttachmentCollector {
public:
    AttachmentCollector(QPDF& pdf, const AttachmentLimits& limits)
        : pdf_(pdf), limits_(limits), budget_(limits.totalBytes) {}

    std::vector<std::string> collect() {
        // Each part on its own: a damaged /AF does not hide the name tree.
        guarded([this] { attachmentEntries(pdf_.getRoot().getKey("/AF")); });
        guarded([this] {
            QPDFEmbeddedFileDocumentHelper names(pdf_);
            for (const auto& [name, entry] : names.getEmbeddedFiles()) {
                attachmentEntry(entry->getObjectHandle());
            }
        });
        guarded([this] {
            const std::vector<QPDFObjectHandle>& pages = pdf_.getAllPages();
            for (std::size_t index = 0; index < pages.size() && index < limits_.pages; ++index) {
                QPDFObjectHandle page = pages[index];
                guarded([&] { attachmentEntries(page.getKey("/AF")); });
                QPDFObjectHandle annotations = page.getKey("/Annots");
                if (!annotations.isArray()) {
                    continue;
                }
                for (QPDFObjectHandle annotation : annotations.getArrayAsVector()) {
                    guarded([&] {
                        if (!annotation.isDictionary()) {
                            return;
                        }
                        attachmentEntries(annotation.getKey("/AF"));
                        if (annotation.getKey("/Subtype").isNameAndEquals("/FileAttachment")) {
                            attachmentEntry(annotation.getKey("/FS"));
                        }
                    });
                }
            }
        });
        return std::move(found_);
    }

private:
    template <typename Part>
    void guarded(Part part) {
        try {
            part();
        } catch (...) {
            // A damaged part of the file holds no attachment.
        }
    }

    void attachmentEntries(QPDFObjectHandle list) {
        if (!list.isArray()) {
            return;
        }
        for (QPDFObjectHandle entry : list.getArrayAsVector()) {
            guarded([&] { attachmentEntry(entry); });
        }
    }

    void attachmentEntry(QPDFObjectHandle entry) {
        if (!entry.isDictionary()) {
            return;
        }
        QPDFObjectHandle files = entry.getKey("/EF");
        if (!files.isDictionary()) {
            return;
        }
        for (const char* key : {"/UF", "/F"}) {
            guarded([&] { stream(files.getKey(key)); });
        }
    }

    void stream(QPDFObjectHandle file) {
        if (!file.isStream() || !seen_.insert(file.getObjGen()).second || budget_ == 0) {
            return;
        }
        BoundedSink sink(budget_ < limits_.fileBytes ? budget_ : limits_.fileBytes);
        const bool decoded = [&] {
            try {
                return file.pipeStreamData(&sink, nullptr, 0, qpdf_dl_specialized, true);
            } catch (...) {
                return false;
            }
        }();
        budget_ -= sink.bytes.size();
        if (decoded) {
            found_.push_back(std::move(sink.bytes));
        }
    }

    QPDF& pdf_;
    AttachmentLimits limits_;
    std::set<QPDFObjGen> seen_;
    std::size_t budget_;
    std::vector<std::string> found_;
};

} // namespace

std::optional<std::vector<std::string>> pdfAttachments(std::string_view bytes,
                                                       const AttachmentLimits& limits) {
    try {
        QPDF pdf;
        const std::shared_ptr<QPDFLogger> logger = QPDFLogger::create();
        logger->setInfo(logger->discard());
        logger->setWarn(logger->discard());
        logger->setError(logger->discard());
        pdf.setLogger(logger);
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("invoice", bytes.data(), bytes.size());
        return AttachmentCollector(pdf, limits).collect();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace quor::invoice
