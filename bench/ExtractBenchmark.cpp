// The whole extract pipeline on generated page code.
#include "PageGenerator.h"

#include "extract/BuildSettings.h"
#include "extract/CodePage.h"
#include "extract/ItemPageReader.h"
#include "extract/LineList.h"
#include "extract/ParsePipeline.h"
#include "extract/ParsedLists.h"
#include "extract/SourceSteps.h"
#include "extract/PictureList.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Peak resident set of the whole process so far, not of one run; ru_maxrss is in kilobytes on
// Linux, hence the division by 1024.
double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ExtractPipeline(benchmark::State& state)
{
    // The argument is megabytes: shifting left by 20 turns Arg(32) into 33,554,432 bytes of
    // generated markup.
    const std::string page = pixtrawl::bench::GeneratePage(static_cast<std::size_t>(state.range(0)) << 20);
    const pixtrawl::CodePage codePage = pixtrawl::CodePage::forName("GBK");
    // The first setting is the picture host behind a slash, the second the host itself.
    const pixtrawl::ParseSettings settings{"/" + std::string(pixtrawl::PictureHost),
                                           std::string(pixtrawl::PictureHost)};
    std::size_t entries = 0;
    for (auto _ : state) {
        // Fresh lists each iteration, so every run parses into empty lists and entries don't pile
        // up.
        pixtrawl::LineList source;
        pixtrawl::PictureList pictures;
        pixtrawl::ParsedLists lists(source, pictures);
        pixtrawl::RunSourceSteps(page, settings, codePage, lists);
        // Kept outside the loop so the last run's count can be reported as a counter.
        entries = pictures.entries().size();
        benchmark::DoNotOptimize(entries);
    }
    // Throughput is iterations times the page's size in bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["peak_MB"] = PeakResidentMegabytes();
    state.counters["input_MB"] = static_cast<double>(page.size()) / (1 << 20);
}
BENCHMARK(BM_ExtractPipeline)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

// The item-page reader on a page whose data object and description markup are half each.
void BM_ReadItemPage(benchmark::State& state)
{
    const std::string page = pixtrawl::bench::GenerateItemPage(static_cast<std::size_t>(state.range(0)) << 20);
    std::size_t pictures = 0;
    for (auto _ : state) {
        const pixtrawl::ItemContents contents = pixtrawl::ReadItemPage(page);
        // All three groups are summed, so a reader dropping one group changes the counter.
        pictures = contents.mainPictures.size() + contents.colourPictures.size() + contents.descriptionPictures.size();
        benchmark::DoNotOptimize(pictures);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["pictures"] = static_cast<double>(pictures);
    state.counters["peak_MB"] = PeakResidentMegabytes();
    state.counters["input_MB"] = static_cast<double>(page.size()) / (1 << 20);
}
BENCHMARK(BM_ReadItemPage)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

// The item-page reader on a 4 MB page of each structure, shaped like a real one
// (target: under 20 ms of CPU).
void BM_ReadStructuredItemPage(benchmark::State& state)
{
    // The argument carries the enum value, passed as an int by the Arg list below.
    const auto structure = static_cast<pixtrawl::bench::GeneratedStructure>(state.range(0));
    const std::string page = pixtrawl::bench::GenerateStructuredItemPage(std::size_t{4} << 20, structure);
    std::size_t pictures = 0;
    std::string name;
    for (auto _ : state) {
        const pixtrawl::ItemContents contents = pixtrawl::ReadItemPage(page);
        // Description pictures aren't counted, since the structured pages' filler markup holds
        // none.
        pictures = contents.mainPictures.size() + contents.colourPictures.size();
        // The structure string the reader returns becomes the row's label.
        name = contents.structure;
        benchmark::DoNotOptimize(pictures);
    }
    state.SetLabel(name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["pictures"] = static_cast<double>(pictures);
    state.counters["input_MB"] = static_cast<double>(page.size()) / (1 << 20);
}
// Process CPU time counts work on every thread against the 20 ms target.
BENCHMARK(BM_ReadStructuredItemPage)
    ->Arg(static_cast<int>(pixtrawl::bench::GeneratedStructure::Offer1688Context))
    ->Arg(static_cast<int>(pixtrawl::bench::GeneratedStructure::Offer1688InitData))
    ->Arg(static_cast<int>(pixtrawl::bench::GeneratedStructure::Taobao2025Context))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
