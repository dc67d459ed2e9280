#pragma once
// What cdmark tells about itself: the usage and the version, asked for with --help (-h, /?) or
// --version (-V) as the only argument, and the usage line after a refused command line. The
// usage speaks the host's words: its path separator, its break keys.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cdmark {

// "usage: cdmark BASEPATH CDNUMBER", without a line end.
std::string usageLine();
// The usage with what the words mean and the exit statuses, each line ended.
std::string usageText();
// "cdmark " and the package's version, with its line end.
std::string versionText();
// The same for another of the package's programs: "<program> <version>" and the line end.
std::string versionTextOf(std::string_view program);

// The text for standard output when the arguments ask only for the usage or the version;
// nothing when they are a run's command line.
std::optional<std::string> informationAskedFor(const std::vector<std::string>& arguments);

}  // namespace cdmark
