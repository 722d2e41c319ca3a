// Raw DEFLATE decoding: the skin decoder against zlib's inflate and libdeflate, on a
// 16 MiB corpus made here: INI-like text, 24-bit BMP pictures and incompressible bytes,
// packed by zlib at its best level as the skin packer does. Argument 0 is the mixed
// corpus, 1 to 3 its parts alone.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "skin/SkinPacker.h"
#include "skin/mUncompress.h"

namespace {

constexpr size_t kCorpusSize = size_t{16} << 20;

// Appends exactly size bytes: the last word is cut off where the limit falls. About one word in
// five gets a number from 0 to 999 attached, and about one in six ends its line.
void AppendText(std::vector<uint8_t>& out, size_t size, std::mt19937& rng) {
  static const char* words[] = {"[Button]",
                                "Picture=",
                                "file:Button.bmp",
                                "Alpha=",
                                "255",
                                "TextStyle=",
                                "Tahoma;8;0;0;0;16777215",
                                "the",
                                "display",
                                "memory",
                                "value",
                                "skin",
                                "Rect=",
                                "0|0|23|23",
                                "window",
                                "caption",
                                "; comment",
                                "Color=",
                                "0x00FF00"};
  const size_t end = out.size() + size;
  while (out.size() < end) {
    std::string w = words[rng() % (sizeof words / sizeof *words)];
    if (rng() % 5 == 0) w += std::to_string(rng() % 1000);
    w += (rng() % 6 == 0) ? "\r\n" : " ";
    for (char c : w)
      if (out.size() < end) out.push_back(static_cast<uint8_t>(c));
  }
}

// A 24-bit bottom-up BMP: gradients, a few circles and buttons, mild noise.
void AppendPicture(std::vector<uint8_t>& out, int width, int height, std::mt19937& rng) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16,
  // while a width of 640 needs 1920 and gets no padding.
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t pixels = static_cast<uint32_t>(stride * height);
  // Writes the low byte first, the byte order of BMP fields, whatever the machine's own order is.
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  out.push_back('B');
  out.push_back('M');
  // The pixels follow a 14-byte file header and a 40-byte information header, hence the 54 here
  // and in the data offset below.
  put32(54 + pixels);
  put32(0);
  put32(54);
  put32(40);
  put32(static_cast<uint32_t>(width));
  put32(static_cast<uint32_t>(height));
  // Two 16-bit fields in one write: 1 plane in the low half, 24 bits per pixel in the high half.
  put32(1 | (24 << 16));
  put32(0);
  put32(pixels);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  const int cx = static_cast<int>(rng() % width), cy = static_cast<int>(rng() % height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      // No channel overflows its byte: in a 640 x 400 picture blue ends at 239 and green at 219.
      // Red is 190 inside one disc of radius 80 around the random centre and 40 elsewhere.
      uint8_t b = static_cast<uint8_t>(180 + 60 * y / height),
              g = static_cast<uint8_t>(120 + 100 * x / width),
              r = static_cast<uint8_t>(40 + (d < 80 ? 150 : 0));
      // Paints light 40 x 24 blocks wherever block column plus block row is a multiple of 7.
      if ((x / 40 + y / 24) % 7 == 0) r = g = b = 240;
      if (rng() % 8 == 0) b = static_cast<uint8_t>(b + rng() % 3);
      out.push_back(b);
      out.push_back(g);
      out.push_back(r);
    }
    for (int p = width * 3; p < stride; ++p) out.push_back(0);
  }
}

// The decoded bytes and the same bytes as a raw DEFLATE stream, which has no zlib header or
// checksum.
struct Corpus {
  std::vector<uint8_t> plain;
  std::vector<uint8_t> stream;
};

// Builds a corpus on first use and keeps it for the whole run, because the library may call a
// benchmark function several times while it settles the iteration count. The kind indexes the
// array unchecked and must be 0 to 3. A fresh generator with a fixed seed makes each corpus the
// same in every run, whichever is built first.
const Corpus& GetCorpus(int kind) {
  static Corpus corpora[4];
  Corpus& c = corpora[kind];
  if (c.plain.empty()) {
    std::mt19937 rng(2024);
    auto text = [&](size_t n) { AppendText(c.plain, n, rng); };
    auto pictures = [&](size_t n) {
      // Only whole pictures of 768,054 bytes are added, so this stops short of n: kind 2 holds 21
      // pictures, 16,129,134 bytes. Sizes must therefore come from plain.size(), not kCorpusSize.
      const size_t end = c.plain.size() + n;
      while (c.plain.size() + 640 * 400 * 3 + 54 < end) AppendPicture(c.plain, 640, 400, rng);
    };
    auto noise = [&](size_t n) {
      for (size_t i = 0; i < n; ++i) c.plain.push_back(static_cast<uint8_t>(rng()));
    };
    if (kind == 0) {
      text(kCorpusSize * 3 / 8);
      pictures(kCorpusSize * 3 / 8);
      // Has to come last, as it also fills the gap the pictures leave and brings the mixed corpus
      // to exactly kCorpusSize.
      noise(kCorpusSize - c.plain.size());
    } else if (kind == 1) {
      text(kCorpusSize);
    } else if (kind == 2) {
      pictures(kCorpusSize);
    } else {
      noise(kCorpusSize);
    }
    c.stream = SkinPacker::DeflateRaw(c.plain, 9);
  }
  return c;
}

// Throughput counts decoded bytes, so the decoders compare directly. The ratio is packed size over
// plain size: smaller means better packed, and noise stays near 1.
void Finish(benchmark::State& state, const Corpus& c) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.plain.size()));
  state.counters["ratio"] =
      static_cast<double>(c.stream.size()) / static_cast<double>(c.plain.size());
}

void BM_Inflate_Skin(benchmark::State& state) {
  const Corpus& c = GetCorpus(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out;
  for (auto _ : state) {
    const int32_t r = mUncompress::InflateInto(c.stream, out, c.plain.size());
    if (r != 0 || out.size() != c.plain.size()) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(out.data());
  }
  // The full comparison stands after the loop to keep it out of the timing; inside, only the
  // result code and size are checked.
  if (out != c.plain) state.SkipWithError("wrong output");
  Finish(state, c);
}

void BM_Inflate_Zlib(benchmark::State& state) {
  const Corpus& c = GetCorpus(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out(c.plain.size());
  for (auto _ : state) {
    z_stream z{};
    // Negative window bits tell zlib to expect raw DEFLATE, here with a 32 KB window. Setup and
    // inflateEnd run in each pass and are part of the time.
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(c.stream.data());
    z.avail_in = static_cast<uInt>(c.stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The output buffer has exactly the plain size, so one call with Z_FINISH must reach the end
    // of the stream; any other result is an error.
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("zlib failed");
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, c);
}

void BM_Inflate_Libdeflate(benchmark::State& state) {
  const Corpus& c = GetCorpus(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out(c.plain.size());
  // Allocated once outside the loop, so unlike zlib's state it adds nothing to the measured time.
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    size_t got = 0;
    if (libdeflate_deflate_decompress(d, c.stream.data(), c.stream.size(), out.data(), out.size(),
                                      &got) != LIBDEFLATE_SUCCESS)
      state.SkipWithError("libdeflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_decompressor(d);
  Finish(state, c);
}

// A whole skin-sized entry through the program's own entry point (allocation included).
void BM_Inflate_SkinEntry(benchmark::State& state) {
  const Corpus& c = GetCorpus(2);
  // These 200,000 bytes all lie within the first picture, its header included.
  const std::vector<uint8_t> plain(c.plain.begin(), c.plain.begin() + 200000);
  const std::vector<uint8_t> stream = SkinPacker::DeflateRaw(plain, 9);
  for (auto _ : state) {
    // Inflate takes its data by non-const reference, so each pass starts from a new copy, whose
    // cost is measured too.
    std::vector<uint8_t> data = stream;
    if (mUncompress::Inflate(data, 1000, false) != 0) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}

}  // namespace

// DenseRange includes both ends, so the arguments are 0, 1, 2 and 3, matching the four slots in
// GetCorpus.
BENCHMARK(BM_Inflate_Skin)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate_Zlib)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate_Libdeflate)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate_SkinEntry)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
