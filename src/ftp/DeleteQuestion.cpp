#include "ftp/DeleteQuestion.h"

#include "ftp/FileOpTexts.h"

ItemAnswer DeleteQuestion::Ask(FileOpPrompt& prompt, const std::string& shownName)
{
    if (!askEach_) return ItemAnswer::Ok;
    const ItemAnswer answer = prompt.AskDelete(shownName + fileoptext::kDeleteQuestionSuffix);
    if (answer != ItemAnswer::AllWithoutAsking) return answer;
    askEach_ = false;
    return ItemAnswer::Ok;
}
