/*
 * Splits the bytes of an HTML text into help topics in one forward scan, without building a
 * document tree. parseHelpFile goes from one '<' to the next, lets readTag decode what stands
 * there, and counts open divs to find where a topic ends. Body text is copied in pieces, so that
 * script elements can be cut out between them; entities and character set are left to the caller.
 * The lookups go through the topics in file order and return pointers into the HelpFile, which are
 * good as long as that object lives and its vector is unchanged.
 */
#include "platform/qt/help/help_file.h"

#include <cstddef>
#include <limits>
#include <utility>

namespace quor::platform::qt {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Changes A to Z alone and ignores the locale, so Windows-1252 letters above 127 pass through as
// they are.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':';
}

// Just the text is lowered, so word must already be in small letters. Checking pos first keeps the
// subtraction from wrapping below zero.
bool matchesAt(std::string_view text, std::size_t pos, std::string_view word) {
    if (pos > text.size() || text.size() - pos < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lowerAscii(text[pos + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// word is given in small letters.
std::size_t findNoCase(std::string_view text, std::string_view word, std::size_t from) {
    for (std::size_t pos = from; pos + word.size() <= text.size(); ++pos) {
        if (matchesAt(text, pos, word)) {
            return pos;
        }
    }
    return npos;
}

struct Attribute {
    std::string name; // small letters
    std::string value;
};

struct Tag {
    std::string name; // small letters
    bool closing = false;
    bool selfClosing = false;
    std::size_t begin = 0; // the '<'
    std::size_t end = 0;   // just past the '>'
    std::vector<Attribute> attributes;

    // The first attribute of a name wins when it is repeated. Null means that it is absent, which
    // differs from present with an empty value.
    [[nodiscard]] const std::string* attribute(std::string_view wanted) const {
        for (const Attribute& a : attributes) {
            if (a.name == wanted) {
                return &a.value;
            }
        }
        return nullptr;
    }
};

// The tag whose '<' stands at pos; nothing when the '<' opens no tag (a lone "<" in text, a
// declaration such as <!DOCTYPE>, or a tag cut off by the end of the file).
std::optional<Tag> readTag(std::string_view text, std::size_t pos) {
    Tag tag;
    tag.begin = pos;
    std::size_t i = pos + 1;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    while (i < text.size() && isNameChar(text[i])) {
        tag.name.push_back(lowerAscii(text[i]));
        ++i;
    }
    if (tag.name.empty()) {
        return std::nullopt;
    }
    while (i < text.size()) {
        const char c = text[i];
        if (c == '>') {
            tag.end = i + 1;
            return tag;
        }
        if (c == '/' || isSpace(c)) {
            // The slash counts when '>' follows it at once: <div/> is self-closing, while in <div
            // / > the blank sets the flag back to false.
            tag.selfClosing = c == '/';
            ++i;
            continue;
        }
        tag.selfClosing = false;
        Attribute attribute;
        while (i < text.size() && !isSpace(text[i]) && text[i] != '=' && text[i] != '>' &&
               text[i] != '/') {
            attribute.name.push_back(lowerAscii(text[i]));
            ++i;
        }
        // A '=' with no name before it ends up here; without the step the loop would stand on it
        // forever.
        if (attribute.name.empty()) {
            ++i; // a stray character such as a quote: step over it
            continue;
        }
        while (i < text.size() && isSpace(text[i])) {
            ++i;
        }
        // An attribute without '=' is kept with an empty value. White space is allowed on both
        // sides of the sign.
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && isSpace(text[i])) {
                ++i;
            }
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i];
                // The search runs to the same kind of quote, so a '>' or the other quote inside
                // the value does not end it. Without a closing quote the whole tag is refused and
                // the parser treats its '<' as text.
                const std::size_t close = text.find(quote, i + 1);
                if (close == npos) {
                    return std::nullopt;
                }
                attribute.value.assign(text.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                // Slashes belong to an unquoted value: href=a/b gives a/b, and <a href=x/> gives
                // x/ and is not self-closing.
                while (i < text.size() && !isSpace(text[i]) && text[i] != '>') {
                    attribute.value.push_back(text[i]);
                    ++i;
                }
            }
        }
        tag.attributes.push_back(std::move(attribute));
    }
    return std::nullopt;
}

// Compares whole words, with case: "wide topic" holds topic, "topics" and "Topic" do not. Each
// pass removes at least one character, so the loop ends.
bool hasClass(const Tag& tag, std::string_view wanted) {
    const std::string* classes = tag.attribute("class");
    if (classes == nullptr) {
        return false;
    }
    std::string_view rest = *classes;
    while (!rest.empty()) {
        std::size_t start = 0;
        while (start < rest.size() && isSpace(rest[start])) {
            ++start;
        }
        std::size_t stop = start;
        while (stop < rest.size() && !isSpace(rest[stop])) {
            ++stop;
        }
        if (stop > start && rest.substr(start, stop - start) == wanted) {
            return true;
        }
        rest.remove_prefix(stop);
    }
    return false;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// "index", or a decimal number that fits 32 bits unsigned.
void readContext(std::string_view value, HelpTopic& topic) {
    value = trimmed(value);
    if (value.size() == 5 && matchesAt(value, 0, "index")) {
        topic.isIndex = true;
        return;
    }
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum; the comparison at
    // the end then refuses 4294967296. A refused value leaves context unset, so the topic can
    // still be reached by its id.
    if (value.empty() || value.size() > 10) {
        return;
    }
    std::uint64_t number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return;
        }
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (number <= std::numeric_limits<std::uint32_t>::max()) {
        topic.context = static_cast<std::uint32_t>(number);
    }
}

// The text between the tags, with runs of white space made one blank.
std::string textOf(std::string_view markup) {
    std::string text;
    bool inTag = false;
    bool pendingSpace = false;
    for (const char c : markup) {
        if (inTag) {
            inTag = c != '>';
            continue;
        }
        if (c == '<') {
            inTag = true;
            // A tag separates words like a blank once there is text: "Neuen<br>Ordner" gives
            // "Neuen Ordner", but "Neu<b>en</b>" also gives "Neu en". The blank is written when
            // another character follows, so none is left at the end.
            pendingSpace = pendingSpace || !text.empty();
            continue;
        }
        if (isSpace(c)) {
            pendingSpace = !text.empty();
            continue;
        }
        if (pendingSpace) {
            text.push_back(' ');
            pendingSpace = false;
        }
        text.push_back(c);
    }
    return text;
}

// The element's content up to its end tag (or the end of the text); returns the position past
// the end tag.
std::size_t elementContent(std::string_view text, const Tag& tag, std::string_view endTag,
                           std::string_view& content) {
    const std::size_t close = findNoCase(text, endTag, tag.end);
    if (close == npos) {
        content = text.substr(tag.end);
        return text.size();
    }
    content = text.substr(tag.end, close - tag.end);
    // endTag is passed without its '>', so "</h1 >" is found too; the rest of the end tag is
    // stepped over here.
    const std::size_t gt = text.find('>', close);
    return gt == npos ? text.size() : gt + 1;
}

} // namespace

const HelpTopic* HelpFile::topicById(std::string_view id) const {
    for (const HelpTopic& topic : topics) {
        if (topic.id == id) {
            return &topic;
        }
    }
    return nullptr;
}

const HelpTopic* HelpFile::topicForContext(std::uint32_t context) const {
    for (const HelpTopic& topic : topics) {
        // An unset context equals no number, not even 0, so topics without one are passed over.
        if (topic.context == context) {
            return &topic;
        }
    }
    return nullptr;
}

const HelpTopic* HelpFile::indexTopic() const {
    for (const HelpTopic& topic : topics) {
        if (topic.isIndex) {
            return &topic;
        }
    }
    return nullptr;
}

std::optional<HelpFile> parseHelpFile(std::string_view text) {
    HelpFile file;
    std::optional<HelpTopic> topic;
    int depth = 0;              // open divs inside the current topic, itself included
    std::size_t pieceStart = 0; // start of the body text not yet taken over
    bool titleSeen = false;

    // Closes the current topic, which must be set: takes the body text since the last cut, moves
    // the topic into the file and resets it, so that the scan looks for the next topic div again.
    const auto finishTopic = [&](std::size_t bodyEnd) {
        topic->body.append(text.substr(pieceStart, bodyEnd - pieceStart));
        file.topics.push_back(std::move(*topic));
        topic.reset();
    };

    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != npos) {
        // Skipped in one go, so tags inside a comment open or close nothing. Its text still stays
        // in the body, since pieceStart does not move. A comment that is never closed ends the
        // scan.
        if (text.compare(pos, 4, "<!--") == 0) {
            const std::size_t close = text.find("-->", pos + 4);
            pos = close == npos ? text.size() : close + 3;
            continue;
        }
        std::optional<Tag> tag = readTag(text, pos);
        if (!tag) {
            ++pos;
            continue;
        }
        pos = tag->end;
        if (tag->closing) {
            // The test order matters: depth goes down just for a </div> inside a topic, and a div
            // around the topics is not counted. For a topic holding one inner div, depth runs 1,
            // 2, 1, 0, and the body stops before the last </div>.
            if (topic && tag->name == "div" && --depth == 0) {
                finishTopic(tag->begin);
            }
            continue;
        }
        // Handled before the topic test, since a script in the head may also contain text that
        // looks like tags. Inside a topic the text before the script is saved and pieceStart jumps
        // past its end tag.
        if (tag->name == "script") {
            std::string_view ignored;
            pos = elementContent(text, *tag, "</script", ignored);
            if (topic) {
                topic->body.append(text.substr(pieceStart, tag->begin - pieceStart));
                pieceStart = pos;
            }
            continue;
        }
        if (!topic) {
            if (tag->name == "title" && !titleSeen) {
                std::string_view content;
                pos = elementContent(text, *tag, "</title", content);
                file.title = textOf(content);
                titleSeen = true;
            } else if (tag->name == "div" && !tag->selfClosing && hasClass(*tag, "topic")) {
                topic.emplace();
                if (const std::string* id = tag->attribute("id")) {
                    topic->id = *id;
                }
                if (const std::string* context = tag->attribute("data-context")) {
                    readContext(*context, *topic);
                }
                depth = 1;
                pieceStart = tag->end;
            }
            continue;
        }
        // A div of class topic inside a topic is counted like any other div and starts no topic of
        // its own.
        if (tag->name == "div" && !tag->selfClosing) {
            ++depth;
        } else if (tag->name == "a") {
            if (const std::string* href = tag->attribute("href")) {
                topic->links.push_back(*href);
            }
        } else if (tag->name == "h1" && topic->title.empty()) {
            std::string_view content;
            // The returned position is left unused on purpose: the scan goes on inside the heading
            // and so still collects links there. While the title is empty, a later h1 can supply
            // it.
            elementContent(text, *tag, "</h1", content);
            topic->title = textOf(content);
        }
    }
    if (topic) {
        finishTopic(text.size()); // a topic left open runs to the end of the file
    }
    if (file.topics.empty()) {
        return std::nullopt;
    }
    return file;
}

// "#ctx-201" gives "ctx-201"; a lone "#" gives nothing. The result is a view into href, whose
// characters must outlive it.
std::optional<std::string_view> internalLinkTarget(std::string_view href) {
    if (href.size() < 2 || href.front() != '#') {
        return std::nullopt;
    }
    return href.substr(1);
}

} // namespace quor::platform::qt
