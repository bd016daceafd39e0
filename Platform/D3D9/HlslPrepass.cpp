/*
 * Splits the shader text into tokens that carry their brace depth, then walks the statements at
 * depth 0 and swaps the texture and sampler declarations it recognises for shorter ones. Tokens
 * are only byte ranges into the source, so everything between two replaced ranges is copied
 * through as it was. PrepareHlsl drives it all in one forward pass, and a form it does not
 * recognise stays in the text for the compiler to judge.
 */
#include "Platform/D3D9/HlslPrepass.h"

#include <cctype>
#include <vector>

namespace d3d9gl {
namespace {
struct Token {
    std::size_t begin;
    std::size_t end;
    int depth;  // brace depth before the token
};

// The cast matters: the cctype functions are undefined for a negative char, which a non-ASCII byte
// can be.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// White space and comments give no token, a string gives one, and other punctuation and digits
// give one per character. A '{' carries the depth outside its block and a '}' the depth inside:
// "a{b}" yields 0, 0, 1, 1.
std::vector<Token> Tokenize(const std::string& s) {
    std::vector<Token> tokens;
    int depth = 0;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) ++i;
            // An unterminated comment swallows the rest of the text.
            i = i + 2 < n ? i + 2 : n;
        } else if (c == '"') {
            // A string is one token so that a ';' or brace inside it cannot end a statement or
            // shift the depth.
            std::size_t b = i++;
            while (i < n && s[i] != '"' && s[i] != '\n') i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
            if (i < n && s[i] == '"') ++i;
            tokens.push_back({b, i, depth});
        } else if (IsIdentStart(c)) {
            std::size_t b = i;
            while (i < n && IsIdent(s[i])) ++i;
            tokens.push_back({b, i, depth});
        } else {
            tokens.push_back({i, i + 1, depth});
            if (c == '{') ++depth;
            // A stray '}' leaves the depth at 0 instead of making it negative.
            if (c == '}' && depth > 0) --depth;
            ++i;
        }
    }
    return tokens;
}

bool Is(const std::string& s, const Token& t, const char* word) {
    return s.compare(t.begin, t.end - t.begin, word) == 0;
}
bool IsIdentToken(const std::string& s, const Token& t) { return IsIdentStart(s[t.begin]); }

// Index of the token that ends the statement starting at `from` (the ';' at
// the statement's depth), or tokens.size().
std::size_t FindStatementEnd(const std::string& s, const std::vector<Token>& tokens, std::size_t from) {
    // The ';' after each state inside a sampler_state block is one level deeper, so it does not
    // match.
    int depth = tokens[from].depth;
    for (std::size_t k = from; k < tokens.size(); ++k)
        if (tokens[k].depth == depth && Is(s, tokens[k], ";")) return k;
    return tokens.size();
}
}  // namespace

std::string PrepareHlsl(const char* text, std::size_t length) {
    std::string s(text, length);
    std::vector<Token> tokens = Tokenize(s);
    std::string out;
    out.reserve(s.size() + 64);
    std::size_t copied = 0;
    // Ranges must come in ascending order without overlap, as `copied` only moves forward. The
    // newlines of the removed range are put back: a declaration over five lines becomes one line
    // and four empty ones.
    auto replace = [&](std::size_t begin, std::size_t end, const std::string& with) {
        out.append(s, copied, begin - copied);
        out += with;
        for (std::size_t k = begin; k < end; ++k)
            if (s[k] == '\n') out.push_back('\n');
        copied = end;
    };
    for (std::size_t k = 0; k + 2 < tokens.size(); ++k) {
        const Token& t = tokens[k];
        // A declaration counts only at the start of a statement, so "uniform sampler S;" is left
        // alone.
        if (t.depth != 0 || (k > 0 && !Is(s, tokens[k - 1], ";") && !Is(s, tokens[k - 1], "}"))) continue;
        if (!IsIdentToken(s, tokens[k + 1])) continue;
        const bool texture = Is(s, t, "texture");
        if (!texture && !Is(s, t, "sampler") && !Is(s, t, "sampler2D")) continue;
        const std::size_t end = FindStatementEnd(s, tokens, k);
        if (end == tokens.size()) continue;
        // An optional register binding follows the name: ": register(s0)".
        std::size_t next = k + 2;
        if (Is(s, tokens[next], ":"))
            while (next < end && !Is(s, tokens[next], "=")) ++next;
        const bool plain = next == end;
        const bool stateBlock =
            next + 1 < end && Is(s, tokens[next], "=") && Is(s, tokens[next + 1], "sampler_state");
        if (!plain && !stateBlock) continue;
        if (texture) {
            if (plain) replace(t.begin, tokens[end].end, "");
        } else {
            const std::size_t nameEnd = tokens[k + 1].end;
            // The binding is kept up to the '=' or ';': "sampler S : register(s0) = sampler_state
            // {...};" becomes "sampler2D S : register(s0) ;".
            const std::size_t bindingEnd = next < end ? tokens[next].begin : tokens[end].begin;
            replace(t.begin, tokens[end].end,
                    "sampler2D " + s.substr(tokens[k + 1].begin, nameEnd - tokens[k + 1].begin) +
                        s.substr(nameEnd, bindingEnd - nameEnd) + ";");
        }
        k = end;
    }
    out.append(s, copied, std::string::npos);
    return out;
}
}  // namespace d3d9gl
