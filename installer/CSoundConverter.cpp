/*
 * Drives a conversion job to its end in one call and settles the output: finished on success,
 * abandoned on failure. The overloads that take paths open both files and then go through the
 * stream overloads, so both forms share one loop and one way of reporting errors.
 */
#include "installer/CSoundConverter.h"

#include "installer/CByteSource.h"
#include "installer/CInstallPaths.h"
#include "installer/COggToWavJob.h"
#include "installer/CSpeexToWavJob.h"
#include "installer/CWavWriter.h"

namespace {

bool runToEnd(CConversionJob& job, CWavWriter& output, std::string* error) {
    CConversionJob::State state;
    do {
        state = job.step();
    } while (state == CConversionJob::State::Running);
    // finish() runs only after Done. When it fails the state is still Done, so the reason below
    // comes from the writer and not from the job.
    if (state == CConversionJob::State::Done && output.finish()) return true;
    if (error != nullptr) *error = state == CConversionJob::State::Failed ? job.error() : output.error();
    output.abandon();
    return false;
}

// Opens the input and output files and hands them to the conversion; false (with the reason) when either
// cannot be opened.
template <typename Convert>
bool convertFiles(const std::string& input, const std::string& output, std::string* error, Convert convert) {
    CFileByteSource source(input);
    // The input is checked before the output is opened, so an input that cannot be opened leaves
    // the output path untouched.
    if (!source.isOpen()) {
        if (error != nullptr) *error = "cannot open " + input;
        return false;
    }
    // The stream spans the whole file. Source, stream and writer are locals, so convert must be
    // done with them by the time it returns.
    CByteStream stream(source, 0, source.size());
    CWavWriter writer;
    if (!writer.openFile(output)) {
        if (error != nullptr) *error = writer.error();
        return false;
    }
    return convert(stream, writer);
}

} // namespace

bool CSoundConverter::OggToWav(CByteStream& input, CWavWriter& output, std::string* error) {
    COggToWavJob job(input, output);
    return runToEnd(job, output, error);
}

bool CSoundConverter::SpeexToWav(CByteStream& input, CWavWriter& output, bool withHeader, std::string* error) {
    CSpeexToWavJob job(input, output, withHeader);
    return runToEnd(job, output, error);
}

bool CSoundConverter::OggToWav(const std::string& input, const std::string& output, std::string* error) {
    return convertFiles(input, output, error,
                        [&](CByteStream& stream, CWavWriter& writer) { return OggToWav(stream, writer, error); });
}

bool CSoundConverter::SpeexToWav(const std::string& input, const std::string& output, std::string* error) {
    return convertFiles(input, output, error, [&](CByteStream& stream, CWavWriter& writer) {
        // The output name decides on the header, so renaming the target from ".wav" to another
        // ending yields bare samples.
        return SpeexToWav(stream, writer, CInstallPaths::endsWithWav(output), error);
    });
}
