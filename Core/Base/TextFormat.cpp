/*
 * Formats a printf-like pattern one argument at a time. ParseNext copies literal text to mOutput
 * until it has read a whole directive into mSpec, then stops; the next operator% writes its value
 * through mSpec and parses on. mDone means that no directive is waiting, so surplus arguments are
 * ignored. The argument's C++ type chooses the writer, while the conversion letter sets just
 * style, radix and letter case. Unknown directives are not errors: they leave their last character
 * in the output.
 */
#include "Core/Base/TextFormat.h"

#include <array>
#include <type_traits>

namespace base {
namespace {

enum Effect : std::uint8_t {
    // The value of every table entry that is not set, so an unlisted character abandons its
    // directive.
    EFFECT_ABANDON,
    EFFECT_LEFT,
    EFFECT_CENTER,
    EFFECT_PLUS,
    EFFECT_SPACE,
    EFFECT_ALTERNATE,
    EFFECT_ZERO,  // zero pad before any digit or ".", else a digit
    EFFECT_DIGIT,
    EFFECT_DOT,
    EFFECT_IGNORE,
    EFFECT_END,
    EFFECT_END_SCIENTIFIC,
    EFFECT_END_SCIENTIFIC_UPPER,
    EFFECT_END_FIXED,
    EFFECT_END_GENERAL,
    EFFECT_END_GENERAL_UPPER,
    EFFECT_END_HEX,
    EFFECT_END_HEX_UPPER,
    EFFECT_END_OCTAL,
    EFFECT_END_BINARY,
};

struct Entry {
    // The place of the character within a directive: 1 flags, 2 width and precision, 4 length
    // letters, 5 conversion. A directive may stay in a phase or move forward, but not go back.
    std::uint8_t phase = 0;
    Effect effect = EFFECT_ABANDON;
};

using Table = std::array<Entry, 128>;

// Caps both width and precision.
constexpr std::int32_t kMaxWidth = 4096;

const Table& DirectiveTable() {
    // Built once, on first use; the language makes this initialization thread-safe, and the table
    // is constant afterwards.
    static const Table table = [] {
        Table t{};
        auto set = [&t](char c, std::uint8_t phase, Effect effect) {
            t[static_cast<unsigned char>(c)] = Entry{phase, effect};
        };
        set('-', 1, EFFECT_LEFT);
        set('=', 1, EFFECT_CENTER);
        set('+', 1, EFFECT_PLUS);
        set(' ', 1, EFFECT_SPACE);
        set('#', 1, EFFECT_ALTERNATE);
        set('0', 1, EFFECT_ZERO);
        for (char c = '1'; c <= '9'; ++c) set(c, 2, EFFECT_DIGIT);
        set('.', 2, EFFECT_DOT);
        // Length letters are accepted and change nothing, so "%lld" acts as "%d"; repeats pass
        // because the phase does not go back.
        for (char c : {'h', 'l', 'L'}) set(c, 4, EFFECT_IGNORE);
        // These letters set no style of their own: "%s" given an integer still goes to WriteInt.
        for (char c : {'c', 'd', 'i', 's', 'u', 'p', 'n'}) set(c, 5, EFFECT_END);
        set('e', 5, EFFECT_END_SCIENTIFIC);
        set('E', 5, EFFECT_END_SCIENTIFIC_UPPER);
        set('f', 5, EFFECT_END_FIXED);
        set('g', 5, EFFECT_END_GENERAL);
        set('G', 5, EFFECT_END_GENERAL_UPPER);
        set('x', 5, EFFECT_END_HEX);
        set('X', 5, EFFECT_END_HEX_UPPER);
        set('o', 5, EFFECT_END_OCTAL);
        set('b', 5, EFFECT_END_BINARY);
        return t;
    }();
    return table;
}

}  // namespace

// The pattern must not be null, since a string is built from it. Parsing starts at once, so
// leading literal text is in the output before the first argument.
template <typename Char>
TextFormat<Char>::TextFormat(const Char* pattern) : mPattern(pattern) {
    Start();
}

template <typename Char>
TextFormat<Char>::TextFormat(const StringType& pattern) : mPattern(pattern) {
    Start();
}

template <typename Char>
TextFormat<Char>::TextFormat(const TextFormat& other)
    : mSpec(other.mSpec),
      mPattern(other.mPattern),
      mPosition(other.mPosition),
      mDone(other.mDone),
      mOutput(other.mOutput) {
    // The copied spec still points at the other object's output; without this line the copy would
    // write its arguments there.
    mSpec.output = &mOutput;
}

template <typename Char>
TextFormat<Char>& TextFormat<Char>::operator=(const TextFormat& other) {
    mSpec = other.mSpec;
    mPattern = other.mPattern;
    mPosition = other.mPosition;
    mDone = other.mDone;
    mOutput = other.mOutput;
    // Repointed for the same reason as in the copy constructor.
    mSpec.output = &mOutput;
    return *this;
}

template <typename Char>
void TextFormat<Char>::Start() {
    mSpec.output = &mOutput;
    mPosition = 0;
    mDone = ParseNext();
}

template <typename Char>
TextFormat<Char>& TextFormat<Char>::operator%(std::int32_t value) {
    if (!mDone) {
        mSpec.WriteInt(value);
        // Carries on behind the directive just filled, copying literal text up to the next one.
        mDone = ParseNext();
    }
    return *this;
}

template <typename Char>
TextFormat<Char>& TextFormat<Char>::operator%(std::uint32_t value) {
    if (!mDone) {
        mSpec.WriteUnsigned(value);
        mDone = ParseNext();
    }
    return *this;
}

template <typename Char>
TextFormat<Char>& TextFormat<Char>::operator%(const Char* text) {
    if (!mDone) {
        std::size_t length = 0;
        // A null text is passed on with length 0 and still uses up its directive.
        if (text != nullptr) {
            while (text[length] != Char(0)) ++length;
        }
        mSpec.WriteText(text, length);
        mDone = ParseNext();
    }
    return *this;
}

template <typename Char>
TextFormat<Char>& TextFormat<Char>::operator%(const StringType& text) {
    if (!mDone) {
        mSpec.WriteText(text.data(), text.size());
        mDone = ParseNext();
    }
    return *this;
}

template <typename Char>
void TextFormat<Char>::FlushTail() {
    // With a directive still waiting, the pattern behind it is copied as it stands. For "%d of
    // %d", calling GetText before any argument gives " of %d", and after the single argument 3 it
    // gives "3 of ".
    if (mPosition < mPattern.size()) mOutput.append(mPattern, mPosition, StringType::npos);
    mPosition = static_cast<std::uint32_t>(mPattern.size());
}

template <typename Char>
const typename TextFormat<Char>::StringType& TextFormat<Char>::GetText() {
    FlushTail();
    return mOutput;
}

namespace {

// What a directive has read so far, between its '%' and its conversion.
struct DirectiveState {
    std::uint8_t phase = 0;
    // Tells a zero inside a number from the zero-pad flag.
    bool digitRead = false;
    bool dotRead = false;
    std::int32_t width = 0;
    std::int32_t precision = 0;
    bool alternate = false;
};

// A flag, a digit of the width or precision, or the dot.
template <typename Char>
void ApplyModifier(Effect effect, std::uint32_t code, DirectiveState& state, FormatSpec<Char>& spec) {
    switch (effect) {
        case EFFECT_LEFT:
            spec.alignment = FormatSpec<Char>::ALIGN_LEFT;
            break;
        case EFFECT_CENTER:
            spec.alignment = FormatSpec<Char>::ALIGN_CENTER;
            break;
        case EFFECT_PLUS:
            spec.plus = true;
            break;
        case EFFECT_SPACE:
            spec.space = true;
            break;
        case EFFECT_ALTERNATE:
            state.alternate = true;
            break;
        case EFFECT_ZERO:
            spec.zeroPad = true;
            break;
        case EFFECT_DIGIT: {
            // Patterns come from data files: a huge width must not exhaust memory.
            std::int32_t& target = state.dotRead ? state.precision : state.width;
            // Digits arrive left to right, so "12" builds 1 and then 12. Capping after each digit
            // bounds the next product at 40969, far from overflow.
            target = target * 10 + static_cast<std::int32_t>(code - '0');
            if (target > kMaxWidth) target = kMaxWidth;
            state.digitRead = true;
            break;
        }
        case EFFECT_DOT:
            state.dotRead = true;
            break;
        default:
            break;
    }
}

// The conversion letter that ends a directive.
template <typename Char>
void ApplyConversion(Effect effect, const DirectiveState& state, FormatSpec<Char>& spec) {
    // Width, precision and the alternate flag reach the spec here, when the directive is complete;
    // the other flags were set there as they were read.
    spec.width = state.width;
    spec.precision = state.precision;
    spec.alternate = state.alternate;
    switch (effect) {
        case EFFECT_END_SCIENTIFIC_UPPER:
            spec.upper = true;
            // The upper-case letter differs just in the flag and shares the style below.
            [[fallthrough]];
        case EFFECT_END_SCIENTIFIC:
            spec.floatStyle = FormatSpec<Char>::FLOAT_SCIENTIFIC;
            break;
        case EFFECT_END_FIXED:
            spec.floatStyle = FormatSpec<Char>::FLOAT_FIXED;
            break;
        case EFFECT_END_GENERAL_UPPER:
            spec.upper = true;
            [[fallthrough]];
        case EFFECT_END_GENERAL:
            spec.floatStyle = FormatSpec<Char>::FLOAT_GENERAL;
            break;
        case EFFECT_END_HEX_UPPER:
            spec.upper = true;
            [[fallthrough]];
        case EFFECT_END_HEX:
            spec.radix = FormatSpec<Char>::RADIX_HEX;
            break;
        case EFFECT_END_OCTAL:
            spec.radix = FormatSpec<Char>::RADIX_OCTAL;
            break;
        case EFFECT_END_BINARY:
            spec.radix = FormatSpec<Char>::RADIX_BINARY;
            break;
        default:
            break;
    }
}

}  // namespace

template <typename Char>
bool TextFormat<Char>::ParseNext() {
    using Unit = std::make_unsigned_t<Char>;
    const Table& table = DirectiveTable();
    const std::size_t size = mPattern.size();
    // Clears the settings of the previous directive before the next one is read.
    mSpec.Reset();

    while (mPosition < size) {
        const Char c = mPattern[mPosition];
        if (c != Char('%')) {
            mOutput.push_back(c);
            ++mPosition;
            continue;
        }
        ++mPosition;
        DirectiveState state;
        // Starts as the percent sign, so a pattern that ends in a lone "%" still prints it.
        Char last = c;
        bool abandoned = false;

        while (mPosition < size) {
            const Char d = mPattern[mPosition];
            last = d;
            const Unit code = static_cast<Unit>(d);
            // Keeps the index inside the 128 entries. The unsigned unit turns negative char values
            // into codes above 127, which abandon the directive like other unknown characters.
            const Entry entry = (code == 0 || code > 127) ? Entry{} : table[code];
            Effect effect = entry.effect;
            std::uint8_t entryPhase = entry.phase;
            // In "%05d" the zero is a flag, but in "%10d" it follows a digit and belongs to the
            // width. Left as a flag there, it would fall back to phase 1 and abandon the
            // directive.
            if (effect == EFFECT_ZERO && (state.digitRead || state.dotRead)) {
                effect = EFFECT_DIGIT;
                entryPhase = 2;
            }
            if (effect == EFFECT_DOT && state.dotRead) effect = EFFECT_ABANDON;
            // The offending character is printed and what came before it is dropped. This is how
            // "%%" prints one "%"; "%5-d" prints "-d", because a flag may not follow the width.
            if (effect == EFFECT_ABANDON || entryPhase < state.phase) {
                mOutput.push_back(d);
                ++mPosition;
                abandoned = true;
                break;
            }
            if (entryPhase == 5) {
                ApplyConversion(effect, state, mSpec);
                ++mPosition;
                // The spec is ready and the position is behind the letter; the next argument fills
                // this directive.
                return false;
            }
            ApplyModifier(effect, static_cast<std::uint32_t>(code), state, mSpec);
            state.phase = entryPhase;
            ++mPosition;
        }
        if (!abandoned) {
            // The pattern ended inside the directive.
            mOutput.push_back(last);
            return true;
        }
    }
    return true;
}

// The member templates are defined in this source file, so these two character types are the ones
// instantiated for other files to link against.
template class TextFormat<char>;
template class TextFormat<char16_t>;

}  // namespace base
