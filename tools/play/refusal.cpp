// The reader's reason codes in words: each says what the file holds and what is played.
#include "refusal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Names of the format tags met in practice.
const char* formatname(uint32_t tag) {
    // Each name brings its own leading space, so it can be printed straight after the number, and
    // an unknown tag adds nothing.
    switch (tag) {
    case 2:
        return " (ADPCM)";
    case 3:
        return " (floating point)";
    case 6:
        return " (A-law)";
    case 7:
        return " (mu-law)";
    case 0x11:
        return " (IMA ADPCM)";
    case 0x55:
        return " (MPEG layer 3)";
    case WAVE_FORMATEXTENSIBLE:
        return " (extensible, without its extension)";
    default:
        return "";
    }
}

} // namespace

// Each case uses just the report fields that its rule concerns. snprintf cuts at the array's size
// and ends the text with a zero, so a long system message cannot overrun it.
void describerefusal(const wavereport& report, std::array<char, 256>& text) {
    char* out = text.data();
    const size_t size = text.size();
    switch (report.reason) {
    case WAVE_CANNOTOPEN:
        std::snprintf(out, size, "cannot open: %s", std::strerror(errno));
        break;
    case WAVE_NOTREGULAR:
        std::snprintf(out, size, "not a regular file");
        break;
    case WAVE_NOTRIFF:
        std::snprintf(out, size, "no RIFF header; a RIFF WAVE file is needed");
        break;
    case WAVE_NOTWAVE:
        std::snprintf(out, size, "a RIFF file of another kind than WAVE");
        break;
    case WAVE_SHORTFORMAT:
        std::snprintf(out, size, "format chunk of %u bytes; 16 or more are needed",
                      report.formatsize);
        break;
    case WAVE_NOTPCM:
        // Tag 0x55 gives "format 85 (MPEG layer 3); PCM is needed"; the number is decimal here
        // although the table above has it in hex.
        std::snprintf(out, size, "format %u%s; PCM is needed", report.formattag,
                      formatname(report.formattag));
        break;
    case WAVE_SUBFORMATNOTPCM:
        // Sub-formats share the tag table: 3 reads "sub-format 3 (floating point)".
        std::snprintf(out, size, "extensible format of sub-format %u%s; PCM is needed",
                      report.subformat, formatname(report.subformat));
        break;
    case WAVE_VALIDBITS:
        std::snprintf(out, size, "%u valid bits in %u-bit samples; all bits are needed",
                      report.validbits, report.bitspersample);
        break;
    case WAVE_CHANNELS:
        std::snprintf(out, size, "%u channels; only mono is played", report.channels);
        break;
    case WAVE_BITS:
        std::snprintf(out, size, "%u bits per sample; 8 or 16 are played", report.bitspersample);
        break;
    case WAVE_DATABEFOREFORMAT:
        std::snprintf(out, size, "data chunk before the format chunk");
        break;
    case WAVE_NODATA:
        std::snprintf(out, size, "no data chunk among the first 16 chunks");
        break;
    case WAVE_ENDSBEFOREDATA:
        std::snprintf(out, size, "the file ends before its data chunk");
        break;
    case WAVE_EMPTYDATA:
        // Zero bytes end up here, and so does a single byte of 16-bit sound, which is half a
        // sample; only the count 1 drops the plural s.
        std::snprintf(out, size, "data chunk of %u byte%s holds no whole sample", report.datasize,
                      report.datasize == 1 ? "" : "s");
        break;
    case WAVE_DATATOOLARGE:
        std::snprintf(out, size, "data chunk larger than the file");
        break;
    case WAVE_TOOLONG:
        // The report counts bytes, the limit samples. At 8 bits they are equal; otherwise two
        // bytes make one mono sample, so 100001 bytes are told as 50000 samples. A further sample
        // width would need its own divisor here.
        std::snprintf(out, size, "%u samples; fewer than %d are played",
                      report.bitspersample == 8 ? report.datasize : report.datasize / 2,
                      SOUNDCLIP_MAXLENGTH);
        break;
    case WAVE_NOMEMORY:
        std::snprintf(out, size, "not enough memory for its %u bytes of data", report.datasize);
        break;
    case WAVE_READFAILED:
        std::snprintf(out, size, "reading failed: %s", std::strerror(errno));
        break;
    // A reason code without a case of its own still yields a message, with its number to look up.
    default:
        std::snprintf(out, size, "refused (reason %d)", report.reason);
        break;
    }
}

void describestill(const wavereport& report, float freq, std::array<char, 256>& text) {
    std::snprintf(text.data(), text.size(),
                  "sample rate %u Hz at --freq %g is below 43.07 Hz (44100 / 1024): it would "
                  "never advance",
                  report.samplespersec, static_cast<double>(freq));
}
