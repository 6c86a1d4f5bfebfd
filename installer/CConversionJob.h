#pragma once

#include <string>

// A conversion done a piece at a time, so the page that runs it stays live
// (it redraws and hears its abort button between pieces).
class CConversionJob {
public:
    /// Where a conversion stands after a step.
    enum class State { Running, Done, Failed };
    virtual ~CConversionJob() = default;
    /// Does one bounded piece of work; Done when the input is used up, Failed (error() says why) when the
    /// conversion cannot go on.
    virtual State step() = 0;
    /// Why the conversion failed.
    const std::string& error() const { return m_error; }
protected:
    /// Records the reason and returns Failed.
    State fail(std::string why) {
        m_error = std::move(why);
        return State::Failed;
    }
private:
    std::string m_error;
};
