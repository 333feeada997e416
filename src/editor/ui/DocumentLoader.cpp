#include "editor/ui/DocumentLoader.h"

#include <Qsci/qsciscintillabase.h>

#include <cstddef>
#include <string>

// Scintilla's loader interface, as its documentation gives it: QScintilla
// does not install the header that declares it. It keeps Scintilla's name,
// in the global namespace as there: the object behind it is Scintilla's, and
// a dynamic type check (UBSan's) knows the interface by that name.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0; // a SC_STATUS_ value
    virtual void* ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

namespace {

using Sci = QsciScintillaBase;

// The document settings that live in Scintilla's document, not its view,
// each with its getter and setter.
struct DocumentSetting {
    unsigned get, set;
};
constexpr DocumentSetting kDocumentSettings[] = {
    {Sci::SCI_GETCODEPAGE, Sci::SCI_SETCODEPAGE},
    {Sci::SCI_GETEOLMODE, Sci::SCI_SETEOLMODE},
    {Sci::SCI_GETLINEENDTYPESALLOWED, Sci::SCI_SETLINEENDTYPESALLOWED},
    {Sci::SCI_GETTABWIDTH, Sci::SCI_SETTABWIDTH},
    {Sci::SCI_GETINDENT, Sci::SCI_SETINDENT},
    {Sci::SCI_GETUSETABS, Sci::SCI_SETUSETABS},
    {Sci::SCI_GETTABINDENTS, Sci::SCI_SETTABINDENTS},
    {Sci::SCI_GETBACKSPACEUNINDENTS, Sci::SCI_SETBACKSPACEUNINDENTS},
    {Sci::SCI_GETREADONLY, Sci::SCI_SETREADONLY},
    {Sci::SCI_GETLEXER, Sci::SCI_SETLEXER},
};

} // namespace

DocumentLoader::DocumentLoader(QsciScintillaBase& editor)
    : loader_(reinterpret_cast<ILoader*>(
          editor.SendScintilla(Sci::SCI_CREATELOADER, 0UL, static_cast<long>(Sci::SC_DOCUMENTOPTION_DEFAULT))))
{
}

DocumentLoader::~DocumentLoader()
{
    // The loader and its document are one object with one reference.
    if (loader_) loader_->Release();
}

bool DocumentLoader::Fill(std::string_view text)
{
    if (!loader_ || loader_->AddData(text.data(), static_cast<std::ptrdiff_t>(text.size())) != Sci::SC_STATUS_OK)
        return false;
    document_ = loader_->ConvertToDocument();
    return document_ != nullptr;
}

void DocumentLoader::ShowIn(QsciScintillaBase& editor)
{
    if (!document_) return;
    long values[std::size(kDocumentSettings)];
    for (std::size_t i = 0; i < std::size(kDocumentSettings); ++i)
        values[i] = editor.SendScintilla(kDocumentSettings[i].get);
    // The word characters come back as the list of them.
    std::string wordChars(static_cast<std::size_t>(editor.SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, static_cast<char*>(nullptr))), '\0');
    editor.SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, wordChars.data());

    editor.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, document_);
    // The editor holds its own reference now; the loader's goes.
    loader_->Release();
    loader_ = nullptr;
    document_ = nullptr;

    for (std::size_t i = 0; i < std::size(kDocumentSettings); ++i)
        editor.SendScintilla(kDocumentSettings[i].set, static_cast<unsigned long>(values[i]));
    editor.SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, wordChars.c_str());
    // The loader's document records no undo.
    editor.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
    editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    editor.SendScintilla(Sci::SCI_SETSAVEPOINT);
}
