#include "platform/files/LocaleText.h"

#include <iconv.h>
#include <langinfo.h>
#include <algorithm>
#include <cerrno>

namespace {

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool asciiEqual(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (asciiLower(*a) != asciiLower(*b)) return false;
  }
  return *a == *b;
}

// The C locale reports ASCII; we store UTF-8 there, as every UTF-8 locale does.
bool isUtf8Codeset(const char* codeset) {
  if (codeset == nullptr || *codeset == '\0') return true;
  for (const char* name : {"UTF-8", "UTF8", "ANSI_X3.4-1968", "C", "POSIX"}) {
    if (asciiEqual(codeset, name)) return true;
  }
  return false;
}

// An iconv descriptor, closed when it goes out of scope.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (isOpen()) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool isOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t handle() const { return m_cd; }

 private:
  iconv_t m_cd;
};

enum class Direction { kEncode, kDecode };

// The length of the UTF-8 sequence a lead byte starts; the encoder's input comes from
// QString::toUtf8, so it is always well formed.
qsizetype utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Converts the whole input. Where iconv refuses the input, the encoder writes '?' for the one
// character and the decoder writes U+FFFD for the one byte, and both go on past it, so every
// turn of the loop consumes input.
QByteArray run(iconv_t cd, QByteArrayView input, Direction direction) {
  QByteArray out(input.size() * 2 + 64, Qt::Uninitialized);
  qsizetype used = 0;
  auto convert = [&](char** in, size_t* inLeft) {
    if (out.size() - used < 64) out.resize(out.size() * 2);
    char* outPtr = out.data() + used;
    size_t outLeft = static_cast<size_t>(out.size() - used);
    const size_t rc = iconv(cd, in, inLeft, &outPtr, &outLeft);
    const int error = errno;
    used = outPtr - out.data();
    return rc == static_cast<size_t>(-1) ? error : 0;
  };

  // iconv takes char** for its input but never writes through it.
  char* in = const_cast<char*>(input.data());
  size_t inLeft = static_cast<size_t>(input.size());
  while (inLeft > 0) {
    const size_t inBefore = inLeft;
    const qsizetype usedBefore = used;
    const qsizetype roomBefore = out.size() - used;
    const int error = convert(&in, &inLeft);
    if (inLeft == 0) break;
    if (error == E2BIG) {
      const bool progressed = inLeft != inBefore || used != usedBefore;
      if (progressed || roomBefore < 4096) {
        out.resize(out.size() * 2);
        continue;
      }
    }
    // Refused input (EILSEQ, EINVAL at a cut-off sequence, anything else): replace and skip.
    if (direction == Direction::kEncode) {
      const size_t skip = static_cast<size_t>(utf8SequenceLength(static_cast<unsigned char>(*in)));
      in += std::min(skip, inLeft);
      inLeft -= std::min(skip, inLeft);
      // Through iconv, so that a stateful codeset stays in step.
      char question[] = "?";
      char* q = question;
      size_t qLeft = 1;
      if (convert(&q, &qLeft) != 0) {
        out.resize(std::max(out.size(), used + 1));
        out[used++] = '?';
      }
    } else {
      ++in;
      --inLeft;
      static constexpr char kReplacement[] = "\xEF\xBF\xBD";
      out.resize(std::max(out.size(), used + 3));
      for (int i = 0; i < 3; ++i) out[used++] = kReplacement[i];
    }
  }
  // Return a stateful codeset to its initial shift state.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (convert(nullptr, nullptr) != E2BIG) break;
    out.resize(out.size() * 2);
  }
  out.truncate(used);
  return out;
}

}  // namespace

QByteArray toLocaleBytes(QStringView text) {
  return toLocaleBytes(text, nl_langinfo(CODESET));
}

QString fromLocaleBytes(QByteArrayView bytes) {
  return fromLocaleBytes(bytes, nl_langinfo(CODESET));
}

QByteArray toLocaleBytes(QStringView text, const char* codeset) {
  const QByteArray utf8 = text.toUtf8();
  if (isUtf8Codeset(codeset)) return utf8;
  const Converter converter(codeset, "UTF-8");
  if (!converter.isOpen()) return utf8;
  return run(converter.handle(), utf8, Direction::kEncode);
}

QString fromLocaleBytes(QByteArrayView bytes, const char* codeset) {
  if (isUtf8Codeset(codeset)) return QString::fromUtf8(bytes);
  const Converter converter("UTF-8", codeset);
  if (!converter.isOpen()) return QString::fromUtf8(bytes);
  return QString::fromUtf8(run(converter.handle(), bytes, Direction::kDecode));
}
