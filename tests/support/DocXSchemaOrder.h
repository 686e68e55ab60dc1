// The order of the elements in the WordprocessingML we write, checked against the sequences of
// its schema (ECMA-376 Part 1, ISO/IEC 29500-1): a strict reader refuses a property element out of
// its place, where LibreOffice and Word let it pass. Every DOCX the tests unpack goes through it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace wbtest {

// The entries of a ZIP archive in memory, in archive order, each inflated; an empty list when the
// bytes are no archive (or one with entries this reader cannot follow).
std::vector<std::pair<std::string, std::string>> UnzipEntries(const std::string &zip);

// The elements of one XML part that stand out of their schema's sequence, or that a sequence we
// check does not know, each as "parent: child ..." with its byte offset; empty when all stand in
// order. Only the elements whose sequences the checker holds are looked at.
std::vector<std::string> WordprocessingOrderFaults(const std::string &xml);

// Adds a test failure for each fault of each XML part of the entries, naming the part and what.
void ExpectWordprocessingOrder(const std::vector<std::pair<std::string, std::string>> &entries,
                               const std::string &what);
// The same for a DOCX file's bytes; a failure too when they hold no archive.
void ExpectDocXInSchemaOrder(const std::string &package, const std::string &what);

} // namespace wbtest
