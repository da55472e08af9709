#pragma once

// The help file format of QUOR (Quor.HLP, WINHELP.HLP): one HTML file, written in ASCII with
// character entities (&auml; &szlig; ...). Bytes above 127, should a file hold any, are taken as
// Windows-1252, the program's character set.
//
//   <html><head><title>Quor-Hilfe</title></head><body>
//   <div class="topic" id="ctx-index" data-context="index"> <h1>Index</h1> ... </div>
//   <div class="topic" id="ctx-101" data-context="101"> <h1>Neuen Ordner anlegen</h1>
//     ... <a href="#ctx-201">...</a> ... </div>
//   </body></html>
//
// - A topic is a div whose class list holds "topic". Its id names it for links; its
//   data-context is either "index" (the topic shown for HELP_INDEX) or the decimal context
//   number that HELP_CONTEXT asks for. A topic without data-context is reached by links only.
//   The first h1 of a topic is its title. Divs may nest inside a topic; topics do not nest.
// - Links between topics are href="#<id>". Nothing else is followed: the viewer opens no
//   other file, no remote address and runs nothing.
// - <title> in the file gives the caption of the help window.
// - Comments are skipped, and script elements are dropped from the topics unread.
// The reader below only splits the file into topics; it interprets no markup beyond that.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::platform::qt {

struct HelpTopic {
    std::string id;
    std::optional<std::uint32_t> context;
    bool isIndex = false;
    // Markup as it stands in the file: entities are left for the display to resolve.
    std::string title;
    std::string body;
    // Every href of the topic's links, as written.
    std::vector<std::string> links;
};

struct HelpFile {
    std::string title;
    std::vector<HelpTopic> topics;

    // The first topic of that id, number or the index; nothing when there is none.
    [[nodiscard]] const HelpTopic* topicById(std::string_view id) const;
    [[nodiscard]] const HelpTopic* topicForContext(std::uint32_t context) const;
    [[nodiscard]] const HelpTopic* indexTopic() const;
};

// Nothing when the text holds no topic at all.
[[nodiscard]] std::optional<HelpFile> parseHelpFile(std::string_view text);

// The topic id a link leads to: the part after '#' of an href that is a bare fragment, nothing
// for any other link (other files, remote addresses, schemes).
[[nodiscard]] std::optional<std::string_view> internalLinkTarget(std::string_view href);

} // namespace quor::platform::qt
