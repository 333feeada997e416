/*
 * Asks the delete question per item while `askEach_` holds; the "all without asking" answer turns
 * it off and is returned as Ok, so every later call returns Ok unasked.
 */
#include "ftp/DeleteQuestion.h"

#include "ftp/FileOpTexts.h"

ItemAnswer DeleteQuestion::Ask(FileOpPrompt& prompt, const std::string& shownName, const char* note)
{
    if (!askEach_) return ItemAnswer::Ok;
    std::string text = shownName + fileoptext::kDeleteQuestionSuffix;
    if (note) text += std::string("\n") + note;
    const ItemAnswer answer = prompt.AskDelete(text);
    if (answer != ItemAnswer::AllWithoutAsking) return answer;
    askEach_ = false;
    return ItemAnswer::Ok;
}
