/*
 * Turns the text form of a particle file into a ParticleFile in one pass. Lines are cut into
 * tokens, and after the header the first token of a line is judged by the innermost open block on
 * a stack: top level, folder, emitter or particle kind. Opening statements push a block and "end"
 * pops it. Results go straight into the caller's object, so an error stops the pass and Read
 * empties that object. A final step after the last line checks frames against the atlases and
 * derives texture coordinates.
 */
#include "Platform/MagicParticles/ParticleFileReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

namespace magic {
namespace {

using R = ParticleFileReader;

constexpr std::size_t kMaxTokens = 80;

struct Token {
    std::string text;
    bool quoted = false;
};

// FNV-1a over the bytes of the name, the seed of an emitter whose block sets none. Changing it
// would change the random sequence of such emitters.
std::uint64_t HashName(const std::string& s) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

class Parser {
public:
    explicit Parser(ParticleFile& out) : mOut(out) {}

    bool Run(std::string_view text);
    std::string error;

private:
    // Each handler pushes only the blocks it allows: a Kind sits on an Emitter, and an Emitter on
    // Top or a Folder.
    enum class Ctx { Top, Folder, Emitter, Kind };
    struct Frame {
        Ctx ctx;
        int folder;  // for Top and Folder
    };

    // Records the reason with the current line, counted from 1, and returns false so that callers
    // can stop with `return Fail(...)`.
    bool Fail(const char* what) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "line %d: %s", mLine, what);
        error = buf;
        return false;
    }
    bool Tokenize(std::string_view line);
    bool Statement();
    bool TopOrFolder(int folder);
    bool EmitterSetting();
    bool KindSetting();
    bool Finish();

    // `n` includes the keyword: Count(2) means a keyword and one value.
    bool Count(std::size_t n) {
        if (mTokens.size() != n) return Fail("wrong number of values");
        return true;
    }
    bool Number(std::size_t i, double lo, double hi, double& out);
    bool Number(std::size_t i, double lo, double hi, float& out) {
        double d = 0;
        if (!Number(i, lo, hi, d)) return false;
        out = static_cast<float>(d);
        return true;
    }
    bool Integer(std::size_t i, long long lo, long long hi, int& out);
    // value [spread]
    bool ValueSpread(double lo, double hi, double spreadHi, float& value, float& spread);
    bool Name(std::size_t i, std::string& out);
    bool ReadCurve(int channels, double valueHi, Curve& out);

    ParticleFile& mOut;
    int mLine = 0;
    bool mHeader = false;
    std::vector<Token> mTokens;
    std::vector<Frame> mStack;
    EmitterDesc* mEmitter = nullptr;
    std::shared_ptr<EmitterDesc> mEmitterOwned;
    int mEmitterFolder = 0;
    // Points into the open emitter's `kinds`, so it lasts only until that vector grows.
    // "particles" is unknown inside a kind, so the vector grows only after the old pointer has
    // been dropped.
    EmitterDesc::Kind* mKind = nullptr;
};

// Splits a line into quoted and bare tokens. A `#` starts a comment except inside quotes, and a
// quote ends a bare token, so `a"b"` gives two. Bytes from 0x80 up pass, so UTF-8 names are kept
// as they are.
bool Parser::Tokenize(std::string_view line) {
    mTokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F) return Fail("control character");
        if (c == '#') break;
        if (mTokens.size() >= kMaxTokens) return Fail("too many values on one line");
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const unsigned char d = static_cast<unsigned char>(line[i]);
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (d < 0x20 || d == 0x7F) return Fail("control character");
                if (d == '\\') {
                    // Only a quote and a backslash can be escaped, as in the writer. Stepping over
                    // the backslash leaves `i` on the escaped character, which is then copied
                    // without being taken for the closing quote.
                    if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\'))
                        return Fail("bad escape in a quoted name");
                    ++i;
                }
                if (t.text.size() >= R::kMaxNameLength) return Fail("name too long");
                t.text.push_back(line[i]);
                ++i;
            }
            if (!closed) return Fail("unterminated quoted name");
        } else {
            while (i < line.size()) {
                const unsigned char d = static_cast<unsigned char>(line[i]);
                if (d == ' ' || d == '\t' || d == '#' || d == '"') break;
                if (d < 0x20 || d == 0x7F) return Fail("control character");
                if (t.text.size() >= R::kMaxNameLength) return Fail("value too long");
                t.text.push_back(line[i]);
                ++i;
            }
        }
        mTokens.push_back(std::move(t));
    }
    return true;
}

bool Parser::Number(std::size_t i, double lo, double hi, double& out) {
    const std::string& s = mTokens[i].text;
    if (mTokens[i].quoted || s.empty()) return Fail("expected a number");
    const char* first = s.data();
    if (*first == '+') ++first;  // from_chars does not take a plus sign
    double v = 0.0;
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    // The whole token must be used up, so "12px" fails. from_chars also takes "inf" and "nan", and
    // nan would pass the range test below because its comparisons are false.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return Fail("expected a number");
    if (v < lo || v > hi) return Fail("number out of range");
    out = v;
    return true;
}

// Parses into a long long, so that a value too big for int meets the range test before the cast;
// the caller's bounds must fit in an int. Unlike Number, it takes no plus sign.
bool Parser::Integer(std::size_t i, long long lo, long long hi, int& out) {
    const std::string& s = mTokens[i].text;
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (mTokens[i].quoted || s.empty() || ec != std::errc() || end != s.data() + s.size())
        return Fail("expected a whole number");
    if (v < lo || v > hi) return Fail("number out of range");
    out = static_cast<int>(v);
    return true;
}

// A missing spread is reset to 0, so nothing of an earlier line stays: "life 500 100" followed by
// "life 300" gives 300 and 0.
bool Parser::ValueSpread(double lo, double hi, double spreadHi, float& value, float& spread) {
    if (mTokens.size() != 2 && mTokens.size() != 3) return Fail("wrong number of values");
    if (!Number(1, lo, hi, value)) return false;
    spread = 0.0f;
    return mTokens.size() == 2 || Number(2, 0.0, spreadHi, spread);
}

bool Parser::Name(std::size_t i, std::string& out) {
    const std::string& s = mTokens[i].text;
    if (s.empty() || s == "." || s == ".." || s.find('/') != std::string::npos)
        return Fail("bad name (empty, \".\", \"..\" or with \"/\")");
    out = s;
    return true;
}

// Reads keys of one time and `channels` values each. "color 0 255 255 255 1 255 0 0" has 8 values
// after the keyword, 4 to a key, so it holds 2 keys and the second starts at token 5. Equal times
// pass; only a step back is refused. `out` changes only when the whole line is good.
bool Parser::ReadCurve(int channels, double valueHi, Curve& out) {
    const std::size_t per = 1 + static_cast<std::size_t>(channels);
    const std::size_t n = mTokens.size() - 1;
    if (n == 0 || n % per != 0) return Fail("wrong number of values");
    if (n / per > static_cast<std::size_t>(Curve::kMaxKeys)) return Fail("too many keys");
    std::vector<Curve::Key> keys;
    for (std::size_t k = 0; k < n / per; ++k) {
        Curve::Key key;
        const std::size_t at = 1 + k * per;
        if (!Number(at, 0.0, 1.0, key.t)) return false;
        if (!keys.empty() && key.t < keys.back().t) return Fail("keys out of order");
        for (int c = 0; c < channels; ++c) {
            if (!Number(at + 1 + c, 0.0, valueHi, key.v[c])) return false;
        }
        keys.push_back(key);
    }
    out.SetKeys(channels, std::move(keys));
    return true;
}

// Serves both the top level and folders. "atlas" is matched only at the top and "end" only in a
// folder; elsewhere they fall through to the error at the bottom.
bool Parser::TopOrFolder(int folder) {
    const std::string& key = mTokens[0].text;
    ParticleFile::Folder& f = mOut.folders[folder];
    if (key == "atlas" && mStack.back().ctx == Ctx::Top) {
        if (!Count(4)) return false;
        if (static_cast<int>(mOut.atlases.size()) >= R::kMaxAtlases) return Fail("too many atlases");
        ParticleFile::Atlas a;
        a.file = mTokens[1].text;
        // The engine loads the atlas from the particle file's folder: keep
        // the name inside it.
        if (a.file.empty() || a.file.front() == '/' || a.file.find('\\') != std::string::npos ||
            a.file.find(':') != std::string::npos || a.file == ".." || a.file.rfind("../", 0) == 0 ||
            a.file.find("/../") != std::string::npos ||
            (a.file.size() >= 3 && a.file.compare(a.file.size() - 3, 3, "/..") == 0))
            return Fail("atlas file must be a relative path inside the particle folder");
        if (!Integer(2, 1, 65536, a.width) || !Integer(3, 1, 65536, a.height)) return false;
        mOut.atlases.push_back(std::move(a));
        return true;
    }
    if (key == "folder") {
        if (!Count(2)) return false;
        // The list already holds the root, so the test is `>`: the 4096th folder sees a size of
        // 4096 and passes, the next one sees 4097.
        if (static_cast<int>(mOut.folders.size()) > R::kMaxFolders)
            return Fail("too many folders");  // and the root
        // The stack counts the top level: with 31 folders open its size is 32 and one more may
        // open, with 32 open it is 33 and fails. For files read here this also bounds the writer's
        // recursion.
        if (static_cast<int>(mStack.size()) > R::kMaxDepth) return Fail("folders nested too deep");
        ParticleFile::Folder child;
        if (!Name(1, child.name)) return false;
        if (mOut.FindFolder(folder, child.name) >= 0) return Fail("two folders of one name in a folder");
        child.parent = folder;
        const int index = static_cast<int>(mOut.folders.size());
        f.entries.push_back({true, index});  // `f` is not used after the push below
        mOut.folders.push_back(std::move(child));
        mStack.push_back({Ctx::Folder, index});
        return true;
    }
    if (key == "emitter") {
        if (!Count(2)) return false;
        if (static_cast<int>(mOut.emitters.size()) >= R::kMaxEmitters) return Fail("too many emitters");
        std::string name;
        if (!Name(1, name)) return false;
        // Only emitters are compared, so a folder and an emitter side by side may share a name.
        if (mOut.FindEmitter(folder, name) >= 0) return Fail("two emitters of one name in a folder");
        mEmitterOwned = std::make_shared<EmitterDesc>();
        mEmitter = mEmitterOwned.get();
        mEmitter->name = name;
        mEmitter->seed = HashName(name);
        mEmitterFolder = folder;
        f.entries.push_back({false, static_cast<int>(mOut.emitters.size())});
        // Stored before its settings are read; they reach it through the shared object, which the
        // list itself exposes only as const.
        mOut.emitters.push_back(mEmitterOwned);
        mStack.push_back({Ctx::Emitter, folder});
        return true;
    }
    if (key == "end" && mStack.back().ctx == Ctx::Folder) {
        if (!Count(1)) return false;
        mStack.pop_back();
        return true;
    }
    return Fail("unknown statement here");
}

// Settings may come in any order, and when one value is set twice the last stays. Checks that
// compare settings therefore wait for "end".
bool Parser::EmitterSetting() {
    const std::string& key = mTokens[0].text;
    EmitterDesc& e = *mEmitter;
    if (key == "seed") {
        if (!Count(2)) return false;
        const std::string& s = mTokens[1].text;
        unsigned long long v = 0;
        // Not read by Integer, because a seed may use all 64 unsigned bits. A minus sign is
        // refused.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (mTokens[1].quoted || s.empty() || ec != std::errc() || end != s.data() + s.size())
            return Fail("expected a whole number");
        e.seed = v;
        return true;
    }
    if (key == "interval1") return Count(2) && Number(1, 0.0, R::kMaxInterval1, e.interval1);
    if (key == "interval2") return Count(2) && Number(1, 1.0, R::kMaxInterval2, e.interval2);
    if (key == "loop") return Count(2) && Integer(1, 0, 2, e.loop);
    if (key == "step") return Count(2) && Number(1, 1.0, 1000.0, e.step);
    if (key == "interpolation") {
        int v = 0;
        if (!Count(2) || !Integer(1, 0, 1, v)) return false;
        e.interpolation = v != 0;
        return true;
    }
    if (key == "direction") return ValueSpread(-36000.0, 36000.0, 360.0, e.direction, e.directionSpread);
    if (key == "radius") return Count(2) && Number(1, 0.0, 10000.0, e.radius);
    if (key == "particles") {
        if (!Count(1)) return false;
        if (static_cast<int>(e.kinds.size()) >= R::kMaxKinds) return Fail("too many particle kinds");
        e.kinds.emplace_back();
        mKind = &e.kinds.back();
        mStack.push_back({Ctx::Kind, 0});
        return true;
    }
    if (key == "end") {
        if (!Count(1)) return false;
        // With interval1 at 100, interval2 must be 110 or more. A setting the block left out takes
        // part with its default.
        if (e.interval2 - e.interval1 < R::kMinLoop)
            return Fail("interval 2 must come at least 10 ms after interval 1");
        for (const EmitterDesc::Kind& k : e.kinds) {
            for (const EmitterDesc::Burst& b : k.bursts) {
                // "burst" may come before "interval2", so this cannot be tested when the burst is
                // read. A burst at exactly interval2 is refused too.
                if (b.time >= e.interval2) return Fail("a burst after interval 2 never fires");
            }
        }
        mEmitter = nullptr;
        mEmitterOwned.reset();
        mStack.pop_back();
        return true;
    }
    return Fail("unknown emitter setting");
}

// Repeated settings overwrite, except "burst", which adds to a list of up to 32. The atlas number
// and frame meet only fixed limits here, since the atlases may not be known yet; Finish does the
// rest.
bool Parser::KindSetting() {
    const std::string& key = mTokens[0].text;
    EmitterDesc::Kind& k = *mKind;
    if (key == "atlas") return Count(2) && Integer(1, 0, R::kMaxAtlases - 1, k.atlas);
    if (key == "frame") {
        if (!Count(5)) return false;
        k.frameSet = true;
        return Integer(1, 0, 65535, k.frameX) && Integer(2, 0, 65535, k.frameY) &&
               Integer(3, 1, 65536, k.frameW) && Integer(4, 1, 65536, k.frameH);
    }
    if (key == "blend") {
        if (!Count(2)) return false;
        if (mTokens[1].text == "additive") {
            k.additive = true;
        } else if (mTokens[1].text == "normal") {
            k.additive = false;
        } else {
            return Fail("blend is \"normal\" or \"additive\"");
        }
        return true;
    }
    if (key == "rate") return Count(2) && Number(1, 0.0, 10000.0, k.rate);
    if (key == "burst") {
        if (!Count(3)) return false;
        if (static_cast<int>(k.bursts.size()) >= R::kMaxBursts) return Fail("too many bursts");
        EmitterDesc::Burst b;
        if (!Number(1, 0.0, R::kMaxInterval2, b.time) || !Integer(2, 1, R::kMaxParticles, b.count))
            return false;
        k.bursts.push_back(b);
        return true;
    }
    if (key == "max") return Count(2) && Integer(1, 1, R::kMaxParticles, k.max);
    if (key == "life") return ValueSpread(1.0, 60000.0, 60000.0, k.life, k.lifeSpread);
    if (key == "speed") return ValueSpread(-100000.0, 100000.0, 100000.0, k.speed, k.speedSpread);
    if (key == "gravity")
        return Count(3) && Number(1, -100000.0, 100000.0, k.gravityX) &&
               Number(2, -100000.0, 100000.0, k.gravityY);
    if (key == "rotation") return ValueSpread(-36000.0, 36000.0, 36000.0, k.rotation, k.rotationSpread);
    if (key == "spin") return ValueSpread(-36000.0, 36000.0, 36000.0, k.spin, k.spinSpread);
    if (key == "size") {
        // Keeps Finish from using the frame width as the size. It can be set before the values are
        // parsed because a failed line discards the whole file.
        k.sizeSet = true;
        return ValueSpread(0.0, 10000.0, 10000.0, k.size, k.sizeSpread);
    }
    if (key == "size_curve") return ReadCurve(1, 100.0, k.sizeCurve);
    if (key == "color") return ReadCurve(3, 255.0, k.color);
    if (key == "alpha") return ReadCurve(1, 1.0, k.alpha);
    if (key == "end") {
        if (!Count(1)) return false;
        mKind = nullptr;
        mStack.pop_back();
        return true;
    }
    return Fail("unknown particle setting");
}

// The header is tested on the first line that holds tokens, so blank and comment lines may stand
// before it.
bool Parser::Statement() {
    if (!mHeader) {
        if (mTokens.size() != 2 || mTokens[0].text != "ptc" || mTokens[1].text != "1")
            return Fail("not a particle file (first line must be \"ptc 1\")");
        mHeader = true;
        return true;
    }
    switch (mStack.back().ctx) {
        case Ctx::Top:
        case Ctx::Folder:
            return TopOrFolder(mStack.back().folder);
        case Ctx::Emitter:
            return EmitterSetting();
        case Ctx::Kind:
            return KindSetting();
    }
    return false;
}

bool Parser::Finish() {
    if (!mHeader) return Fail("not a particle file (first line must be \"ptc 1\")");
    if (mStack.size() != 1) return Fail("missing \"end\"");
    // Atlases may come after the emitters that use them: resolve frames now.
    for (const auto& ep : mOut.emitters) {
        // TopOrFolder made these as non-const objects, so writing through the cast is well
        // defined.
        auto& e = const_cast<EmitterDesc&>(*ep);
        for (EmitterDesc::Kind& k : e.kinds) {
            if (k.atlas >= static_cast<int>(mOut.atlases.size())) {
                // Set directly and not through Fail, which would give the last line of the text
                // instead of the emitter at fault.
                error = "emitter \"" + e.name + "\": atlas number out of range";
                return false;
            }
            const ParticleFile::Atlas& a = mOut.atlases[k.atlas];
            // `frameSet` stays false, so the writer leaves the frame out and a later read takes
            // the atlas size given then. `sizeSet` below is treated the same way.
            if (!k.frameSet) {
                k.frameX = k.frameY = 0;
                k.frameW = a.width;
                k.frameH = a.height;
            }
            // The sums fit in an int: at most 65535 + 65536.
            if (k.frameX + k.frameW > a.width || k.frameY + k.frameH > a.height) {
                error = "emitter \"" + e.name + "\": frame outside its atlas";
                return false;
            }
            // In an atlas of 256 by 128, the frame 64 32 64 64 gives u0 = 0.25, v0 = 0.25, u1 =
            // 0.5, v1 = 0.75 and an aspect of 1. Width and height are at least 1, so nothing
            // divides by zero.
            k.u0 = static_cast<float>(k.frameX) / a.width;
            k.v0 = static_cast<float>(k.frameY) / a.height;
            k.u1 = static_cast<float>(k.frameX + k.frameW) / a.width;
            k.v1 = static_cast<float>(k.frameY + k.frameH) / a.height;
            k.aspect = static_cast<float>(k.frameH) / static_cast<float>(k.frameW);
            if (!k.sizeSet) k.size = static_cast<float>(k.frameW);
        }
    }
    return true;
}

// Good for one call per Parser: it pushes the top level and never resets the stack or the line
// count.
bool Parser::Run(std::string_view text) {
    mStack.push_back({Ctx::Top, 0});
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        // Accepts CRLF line ends; a carriage return elsewhere, outside a comment, fails as a
        // control character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++mLine;
        // A UTF-8 byte order mark would otherwise join the first token and break the header test.
        if (mLine == 1 && line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        if (!Tokenize(line)) return false;
        if (!mTokens.empty() && !Statement()) return false;
        pos = eol + 1;
    }
    return Finish();
}

}  // namespace

bool ParticleFileReader::Read(std::string_view text, ParticleFile& out) {
    out = ParticleFile{};
    mError.clear();
    const std::size_t zero = text.find('\0');
    // The text ends at its first zero byte, and the size limit applies to what comes before it, so
    // a zero-padded buffer can be passed.
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    if (text.size() > kMaxFileSize) {
        mError = "file too large";
        return false;
    }
    Parser p(out);
    if (!p.Run(text)) {
        mError = p.error;
        // The parser fills `out` as it goes, so a late failure leaves folders and emitters that
        // must be thrown away.
        out = ParticleFile{};
        return false;
    }
    return true;
}

}  // namespace magic
