/*
 * Checks how script values report their changes: which event behaviours run and in what order,
 * what reaches the bound ini file, what goes to a network peer, and how literal operands become
 * values. The fixture owns a scene; behaviours and peers are added to it by name, and values
 * declared in it reach them through properties such as ONCHANGED or NETNOTIFY. Both helper classes
 * append lines to vectors owned by the fixture, so a test can compare the exact sequence and then
 * empty it with take. Values must go before their scene, and the ini must be unbound before it is
 * destroyed.
 */
#include "core/CConfig.h"
#include "platform/PathResolver.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_VariableSender.h"
#include "script/CMElement.h"
#include "tests/support/LocaleGuard.h"
#include "tests/support/TempDir.h"
#include "tests/script/ValueTestSupport.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using tandrel::test::TempDir;
using tandrel::test::text;
using Lines = std::vector<std::string>;

CXString S(const char* text) { return CXString(text); }

// A behaviour that logs "<name> <object's text>" when it runs, then does its action.
class Recorder : public CMC_Behaviour {
public:
    // The body "{}" is only a placeholder, because run is overridden and never calls the base
    // version. The log is borrowed and must outlive the behaviour.
    Recorder(CMC_ObjectsContainer* scene, const char* name, Lines* log)
        : CMC_Behaviour(scene, S(name), S("{}")), m_log(log) {}
    // The line is logged before the action, so events caused by a nested change inside the action
    // appear after the event that led to them. The object's text is taken at this moment, which
    // lets a test tell whether the event ran before or after an assignment.
    bool run(CMC_Object* object, CXArray* arguments, bool useCondition) override {
        m_log->push_back(getName().str() + " " + object->toString().str());
        if (action) action(object);
        return false;
    }
    std::function<void(CMC_Object*)> action;

private:
    Lines* m_log;
};

// A network object that logs what it is asked to send.
class FakePeer : public CMC_Object, public CMC_VariableSender {
public:
    FakePeer(const char* name, bool ready, Lines* sent) : CMC_Object(S(name), 2011), m_ready(ready), m_sent(sent) {}
    bool isReadyToSend() override { return m_ready; }
    // The value is read when the send happens, not when the change began, so a send delayed by a
    // nested change logs the newer value.
    void sendVar(const CXString& player, CMC_Variable* variable) override {
        m_sent->push_back(getName().str() + " '" + player.str() + "' " + variable->getName().str() + "=" +
                          variable->toString().str());
    }

private:
    bool m_ready;
    Lines* m_sent;
};

class CMC_VariableTest : public tandrel::test::PoolsTest {
protected:
    void SetUp() override {
        PoolsTest::SetUp();
        scene = new CMC_ObjectsContainer(nullptr, nullptr, S("SCENE1"), CMC_ObjectTypes::SCENE);
    }
    // Values were built with the scene as their parent, so they are destroyed first. The ini
    // pointer is static and borrowed from the fixture, so it is cleared here, before the ini
    // member is destroyed, or the next test would inherit a dangling pointer.
    void TearDown() override {
        variables.clear();
        scene->unload();
        delete scene;
        CMC_Variable::setGameIni(nullptr);
        PoolsTest::TearDown();
    }

    // A behaviour of that name registered in the scene.
    Recorder* behaviour(const char* name) {
        auto* made = new Recorder(scene, name, &log);
        scene->addObject(made);
        return made;
    }
    // A value of the type declared in the scene with the properties, owned by the test.
    template <typename T>
    T* declare(std::initializer_list<std::pair<const char*, const char*>> properties) {
        // Each declared value is named V, which makes its ini entry V in section SCENE1. The
        // element lives only for the duration of this call.
        CMElement element(S("V"));
        for (const auto& [key, value] : properties) element.addProperty(S(key), S(value));
        auto made = std::make_unique<T>(scene, &element);
        // The raw pointer is taken before the move, since made is empty afterwards.
        T* result = made.get();
        variables.push_back(std::move(made));
        return result;
    }
    // Binds the game's ini file to a file in the temporary folder.
    void useIni(const char* contents) {
        // The contents are on disk before the config object is opened on them, and the path is
        // converted to its Windows form for it.
        dir.write("game.ini", contents);
        ini = std::make_unique<CConfig>(CXString(platform::PathResolver::instance().toWindows((dir / "game.ini").string())));
        CMC_Variable::setGameIni(ini.get());
    }
    // Hands over the lines and leaves an empty vector, so each expectation covers only what
    // happened since the previous take.
    Lines take(Lines& lines) { return std::exchange(lines, Lines()); }

    CMC_ObjectsContainer* scene = nullptr;
    std::vector<std::unique_ptr<CMC_Variable>> variables;
    Lines log;
    Lines sent;
    TempDir dir;
    // Declared after dir, so it is destroyed first, while its folder still exists.
    std::unique_ptr<CConfig> ini;
};

TEST_F(CMC_VariableTest, ChangesFireTheSpecificFormFirstAndTheGenericOnlyWithoutIt) {
    behaviour("B5");
    behaviour("BG");
    behaviour("BB");
    // The text after "^" is compared with the new value. Setting 5 therefore runs B5 and not BG,
    // while setting 6 matches no specific form and falls back to BG. BB runs first in both cases.
    auto* v = declare<CMC_Integer>({{"VALUE", "3"}, {"ONCHANGED^5", "B5"}, {"ONCHANGED", "BG"}, {"ONBRUTALCHANGED", "BB"}});
    CMC_Integer five(5), six(6);
    v->set(&five);
    EXPECT_EQ(take(log), (Lines{"BB 5", "B5 5"}));
    v->set(&six);
    EXPECT_EQ(take(log), (Lines{"BB 6", "BG 6"}));
    v->set(&six);  // the same value: only the brutal event
    EXPECT_EQ(take(log), (Lines{"BB 6"}));
    v->setValue(9);  // setValue notifies no change
    EXPECT_EQ(take(log), (Lines{"BB 9"}));
    v->inc();
    EXPECT_EQ(take(log), (Lines{"BB 10", "BG 10"}));
}

TEST_F(CMC_VariableTest, SpecificFormsUseEachTypesTextForm) {
    behaviour("B");
    behaviour("G");
    // The suffix has to be the value's full text form: a DOUBLE prints five decimals, so 1.5 is
    // matched by "1.50000".
    auto* d = declare<CMC_Double>({{"ONCHANGED^1.50000", "B"}, {"ONCHANGED", "G"}});
    CMC_Double half(1.5);
    d->set(&half);
    EXPECT_EQ(take(log), (Lines{"B 1.50000"}));

    auto* b = declare<CMC_Bool>({{"ONCHANGED^TRUE", "B"}, {"ONCHANGED", "G"}});
    // From the initial FALSE, inc gives TRUE, dec gives FALSE and swap flips back to TRUE. Each
    // step is a real change, and only TRUE has a specific form.
    b->inc();
    b->dec();
    b->swap(nullptr, nullptr);
    EXPECT_EQ(take(log), (Lines{"B TRUE", "G FALSE", "B TRUE"}));

    // A STRING's setValue notifies a change; UPPER always does.
    auto* s = declare<CMC_String>({{"VALUE", "ABC"}, {"ONCHANGED", "G"}});
    s->setValue(S("ABC"));
    EXPECT_TRUE(log.empty());
    s->setValue(S("abc"));
    s->upper();
    s->upper();
    EXPECT_EQ(take(log), (Lines{"G abc", "G ABC", "G ABC"}));
}

TEST_F(CMC_VariableTest, AnIniValueLoadsBeforeOnInitAndFiresOnChanged) {
    useIni("[SCENE1]\r\nV=7\r\n");
    behaviour("BG");
    behaviour("BI");
    // VALUE gives 3 first; init then replaces it with the 7 from the ini. That is a change, so BG
    // runs, and BI already sees 7.
    auto* v = declare<CMC_Integer>({{"VALUE", "3"}, {"TOINI", "TRUE"}, {"ONCHANGED", "BG"}, {"ONINIT", "BI"}});
    v->init();
    EXPECT_EQ(v->getValue(), 7);
    EXPECT_EQ(take(log), (Lines{"BG 7", "BI 7"}));
}

TEST_F(CMC_VariableTest, AMissingIniEntryGetsTheCurrentValueAndChangesAreWritten) {
    // Polish uses a decimal comma, so this locale would expose number formatting or parsing that
    // depends on it.
    TANDREL_IN_POLISH_LOCALE();
    useIni("");
    auto* d = declare<CMC_Double>({{"VALUE", "1.5"}, {"TOINI", "TRUE"}});
    d->init();
    // The file had no entry, so init wrote the current value in its text form.
    EXPECT_EQ(ini->GetString(S("SCENE1"), S("V")), "1.50000");
    CMC_Double quarter(0.25);
    d->set(&quarter);
    EXPECT_EQ(ini->GetString(S("SCENE1"), S("V")), "0.25000");
    d->setValue(9.0);  // no change notified, nothing written
    EXPECT_EQ(ini->GetString(S("SCENE1"), S("V")), "0.25000");

    // Read back with the decimal point whatever the locale.
    auto* again = declare<CMC_Double>({{"TOINI", "TRUE"}});
    again->init();
    EXPECT_EQ(again->getValue(), 0.25);
}

TEST_F(CMC_VariableTest, AnIniWriteThatWouldForgeLinesIsRefusedAndTheOldEntryStays) {
    useIni("[SCENE1]\r\nV=safe\r\n");
    auto* s = declare<CMC_String>({{"TOINI", "TRUE"}});
    s->init();
    EXPECT_EQ(s->getValue(), "safe");
    // Covers CR LF, a lone LF and a lone CR, since each could end the entry and turn the rest of
    // the text into ini lines of its own. The file is compared as a whole, so an added line would
    // show as well.
    for (const char* hostile : {"x\r\n[Other]\r\nKey=1", "x\nEvil=1", "x\rEvil=1"}) {
        s->setValue(S(hostile));
        EXPECT_EQ(s->getValue(), hostile);  // the value itself takes the text
        EXPECT_EQ(dir.read("game.ini"), "[SCENE1]\r\nV=safe\r\n");
    }
    s->setValue(S("fine"));
    EXPECT_EQ(ini->GetString(S("SCENE1"), S("V")), "fine");
}

TEST_F(CMC_VariableTest, ANestedChangeLeavesItsValueInTheIniAndOnTheNetwork) {
    useIni("");
    scene->addObject(new FakePeer("NETSERVER", true, &sent));
    Recorder* again = behaviour("AGAIN");
    auto* v = declare<CMC_Integer>({{"VALUE", "0"}, {"TOINI", "TRUE"}, {"ONCHANGED^5", "AGAIN"}});
    // The temporary lives until the end of the full expression, which covers the call to set.
    // Setting 10 matches no handler, because only the form for 5 is declared, so the nesting stops
    // after one level.
    again->action = [](CMC_Object* object) { static_cast<CMC_Integer*>(object)->set(std::make_unique<CMC_Integer>(10).get()); };
    CMC_Integer five(5);
    v->set(&five);
    EXPECT_EQ(v->getValue(), 10);
    EXPECT_EQ(ini->GetString(S("SCENE1"), S("V")), "10");
    // Two sends, both with 10: the inner change sends its value, then the outer one resumes and
    // reads the value as it is now. Had the outer one kept its own 5, the peer and the ini would
    // end on a stale value.
    EXPECT_EQ(take(sent), (Lines{"NETSERVER '' V=10", "NETSERVER '' V=10"}));
}

TEST_F(CMC_VariableTest, ChangesGoToAStartedServerElseToAConnectedClient) {
    struct Case {
        const char* what;
        bool server;  // present
        bool started;
        bool client;
        bool connected;
        Lines expected;
    };
    const Case cases[] = {
        {"started server", true, true, true, true, {"NETSERVER '' V=1"}},
        {"stopped server, connected client", true, false, true, true, {"NETCLIENT '' V=1"}},
        {"client only", false, false, true, true, {"NETCLIENT '' V=1"}},
        {"nothing ready", true, false, true, false, {}},
        {"no peers", false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own scene, so peers from an earlier case cannot answer.
        auto* local = new CMC_ObjectsContainer(nullptr, nullptr, S("LOCAL"), CMC_ObjectTypes::SCENE);
        if (c.server) local->addObject(new FakePeer("NETSERVER", c.started, &sent));
        if (c.client) local->addObject(new FakePeer("NETCLIENT", c.connected, &sent));
        CMElement element(S("V"));
        element.addProperty(S("NETNOTIFY"), S("TRUE"));
        {
            // The inner block destroys v before its parent container is unloaded and deleted.
            CMC_Integer v(local, &element);
            v.inc();
            CMC_Integer same(1);
            v.set(&same);  // no change: nothing sent
        }
        EXPECT_EQ(take(sent), c.expected);
        local->unload();
        delete local;
    }
}

TEST_F(CMC_VariableTest, AnIniValueIsMirroredWithoutNetNotify) {
    scene->addObject(new FakePeer("NETSERVER", true, &sent));
    auto* v = declare<CMC_Bool>({{"TOINI", "TRUE"}});
    // No ini is bound in this test and NETNOTIFY is not set, so the TOINI property alone is enough
    // to cause the send.
    v->inc();
    EXPECT_EQ(take(sent), (Lines{"NETSERVER '' V=TRUE"}));
}

TEST_F(CMC_VariableTest, AReceivedValueSeesTheOldValueFirstAndIsNotSentBack) {
    scene->addObject(new FakePeer("NETSERVER", true, &sent));
    behaviour("NET");
    behaviour("CH");
    auto* v = declare<CMC_String>({{"VALUE", "old"}, {"NETNOTIFY", "TRUE"}, {"ONNETCHANGE", "NET"}, {"ONCHANGED", "CH"}});
    CMC_String received(S("r"), S("new"));
    // ONNETCHANGE runs before the assignment and logs "old"; ONCHANGED runs after it and logs
    // "new". Sending is held back meanwhile, or the value would echo between peers.
    v->onNetChange(&received);
    EXPECT_EQ(take(log), (Lines{"NET old", "CH new"}));
    EXPECT_TRUE(sent.empty());
    // The flag is back: a local change is sent again.
    v->setValue(S("local"));
    EXPECT_EQ(take(sent), (Lines{"NETSERVER '' V=local"}));
}

TEST_F(CMC_VariableTest, OperandsResolveToPooledLiterals) {
    TANDREL_IN_POLISH_LOCALE();
    struct Case {
        const char* operand;
        int type;
        const char* value;
    };
    // One quote is dropped at each end where present, and inner quotes stay. A number may start
    // with "-" but not with "+", a space or extra zeros; those forms remain text, as does an
    // exponent. "3.5.1" is read up to its second point. TRUE and FALSE count only in capitals and
    // without quotes.
    const Case cases[] = {
        {"\"abc\"", CMC_ObjectTypes::STRING, "abc"},  {"\"abc", CMC_ObjectTypes::STRING, "abc"},
        {"\"", CMC_ObjectTypes::STRING, ""},          {"\"\"", CMC_ObjectTypes::STRING, ""},
        {"\"a\"b\"", CMC_ObjectTypes::STRING, "a\"b"}, {"", CMC_ObjectTypes::STRING, ""},
        {"12", CMC_ObjectTypes::INTEGER, "12"},       {"-0.5", CMC_ObjectTypes::DOUBLE, "-0.50000"},
        {"0", CMC_ObjectTypes::INTEGER, "0"},         {"0.25", CMC_ObjectTypes::DOUBLE, "0.25000"},
        {"3.5.1", CMC_ObjectTypes::DOUBLE, "3.50000"}, {"-", CMC_ObjectTypes::INTEGER, "0"},
        {"007", CMC_ObjectTypes::STRING, "007"},      {"1e5", CMC_ObjectTypes::STRING, "1e5"},
        {"+1", CMC_ObjectTypes::STRING, "+1"},        {" 1", CMC_ObjectTypes::STRING, " 1"},
        {"TRUE", CMC_ObjectTypes::BOOL, "TRUE"},      {"FALSE", CMC_ObjectTypes::BOOL, "FALSE"},
        {"true", CMC_ObjectTypes::STRING, "true"},    {"\"TRUE\"", CMC_ObjectTypes::STRING, "TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        CMC_Variable* value = CMC_Variable::resolve(S(c.operand));
        ASSERT_NE(value, nullptr);
        // Pooled values carry an id of zero or more.
        EXPECT_GE(value->getId(), 0);
        EXPECT_EQ(value->getType(), c.type);
        EXPECT_EQ(text(value), c.value);
    }
}

TEST_F(CMC_VariableTest, EventListOfValues) {
    // The temporary value is gone after this statement, but the list stays valid. It ends with a
    // null pointer and has to be released with deleteEventList once its names are copied.
    CXString** list = CMC_Integer(1).getBehavioursList();
    Lines names;
    for (CXString** entry = list; *entry != nullptr; ++entry) names.push_back((*entry)->str());
    CMC_Object::deleteEventList(list);
    EXPECT_EQ(names, (Lines{"ONINIT", "ONDONE", "ONSIGNAL", "ONCHANGED", "ONBRUTALCHANGED", "ONNETCHANGE"}));
}

} // namespace
