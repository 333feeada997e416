/*
 * Builds the element, attribute and attribute-value lists from the generated constant arrays into
 * one lazily built table. Lookups lower the element and attribute names given to them before
 * searching. AttributesOf merges global and element attributes into a sorted list, which
 * AllowsAttribute searches by bisection. ValuesOf joins an element-specific value list with the
 * attribute's general one.
 */
#include "check/HtmlTable.h"

#include "base/Ascii.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

struct ElementAttributes {
    std::string_view element;
    std::string_view names; // blank-separated
};
struct AttributeValues {
    std::string_view key; // "attribute" or "element.attribute"
    std::string_view values;
};

#include "check/HtmlTableData.inc"

// Splits on single spaces and drops empty pieces, so " a  b " gives {"a", "b"}. The views point
// into `list`'s storage.
std::vector<std::string_view> Words(std::string_view list)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < list.size()) {
        const std::size_t end = std::min(list.find(' ', i), list.size());
        if (end > i) out.push_back(list.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

// The "*" row becomes the global list and every other row is keyed by element. Value lists are
// keyed by "attribute" or "element.attribute". For a repeated key the last row wins.
struct Table {
    std::vector<std::string_view> elements;
    std::vector<std::string_view> global;
    std::map<std::string_view, std::vector<std::string_view>, std::less<>> attributes;
    std::map<std::string_view, std::vector<std::string_view>, std::less<>> values;

    Table()
    {
        elements.assign(std::begin(kElementNames), std::end(kElementNames));
        // Sorted so that Elements keeps its promise of sorted names.
        std::sort(elements.begin(), elements.end());
        for (const ElementAttributes& e : kElementAttributes) {
            if (e.element == "*") global = Words(e.names);
            else attributes[e.element] = Words(e.names);
        }
        for (const AttributeValues& v : kAttributeValues) values[v.key] = Words(v.values);
    }
};

const Table& TheTable()
{
    // A function-local static is built on first use, with thread-safe initialisation, and then
    // shared by all callers.
    static const Table table;
    return table;
}

} // namespace

namespace htmltable {

const std::vector<std::string_view>& Elements()
{
    return TheTable().elements;
}

std::vector<std::string_view> AttributesOf(std::string_view element)
{
    const Table& t = TheTable();
    std::vector<std::string_view> out = t.global;
    // An unknown element adds nothing, leaving only the global attributes.
    const auto own = t.attributes.find(ascii::Lowered(element));
    if (own != t.attributes.end()) out.insert(out.end(), own->second.begin(), own->second.end());
    // Sorting and unique yield a sorted, duplicate-free list, which binary_search in
    // AllowsAttribute depends on.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool AllowsAttribute(std::string_view element, std::string_view attribute)
{
    const std::string name = ascii::Lowered(attribute);
    // These are accepted on any element without consulting the table.
    if (name.starts_with("data-") || name.starts_with("aria-") || name == "role") return true;
    const std::vector<std::string_view> allowed = AttributesOf(element);
    return std::binary_search(allowed.begin(), allowed.end(), std::string_view(name));
}

std::vector<std::string_view> ValuesOf(std::string_view element, std::string_view attribute)
{
    const Table& t = TheTable();
    const std::string name = ascii::Lowered(attribute);
    std::vector<std::string_view> out;
    // The element's own values come first. General values follow only if not already present, so
    // none is offered twice.
    const auto own = t.values.find(ascii::Lowered(element) + "." + name);
    if (own != t.values.end()) out = own->second;
    const auto general = t.values.find(name);
    if (general != t.values.end())
        for (std::string_view v : general->second)
            if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    return out;
}

bool IsVoid(std::string_view element)
{
    static constexpr std::string_view kVoid[] = {"area", "base", "basefont", "bgsound", "br", "col", "embed",
                                                 "frame", "hr", "img", "input", "isindex", "keygen", "link",
                                                 "meta", "param", "source", "track", "wbr"};
    // The void list is fixed here, not read from the generated table; the name is lowered so "BR"
    // matches.
    const std::string name = ascii::Lowered(element);
    return std::find(std::begin(kVoid), std::end(kVoid), name) != std::end(kVoid);
}

} // namespace htmltable
