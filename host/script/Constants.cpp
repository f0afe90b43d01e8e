/*
 * Builds a fixed table of named values and loads it into a variable store in two passes: first as
 * the members of a record type, then as the values of one variable of that type. Each value ends
 * up under a qualified name such as "ZEL.MPHand".
 */
#include "host/script/Constants.h"

#include "host/script/VariableStore.h"
#include <array>

namespace {

struct Constant {
    // Kind and value of a row are handed over separately, so they have to agree: KindString with a
    // string value, KindLong with an integer.
    const char* member;
    int kind;
    Value value;
};

const QString ConstantsType = QStringLiteral("typeZELConstants");
const QString ConstantsVariable = QStringLiteral("ZEL");

// ORDER: the members of the record type, and so the slots of "ZEL".
std::array<Constant, 19> constantTable()
{
    using VS = VariableStore;
    // A new row also needs the array size 19 raised, here and in RegisterConstants.
    return { {
        { "MPDefault", VS::KindString, Value::string(QString()) },
        { "MPAppStarting", VS::KindLong, Value::integer(32650) },
        { "MPArrow", VS::KindLong, Value::integer(32512) },
        { "MPCross", VS::KindLong, Value::integer(32515) },
        { "MPHand", VS::KindLong, Value::integer(32649) },
        { "MPHelp", VS::KindLong, Value::integer(32651) },
        { "MPIBeam", VS::KindLong, Value::integer(32513) },
        { "MPWait", VS::KindLong, Value::integer(32514) },
        { "MPUpArrow", VS::KindLong, Value::integer(32516) },
        { "MPSizeWE", VS::KindLong, Value::integer(32644) },
        { "MPSizeNWSE", VS::KindLong, Value::integer(32642) },
        { "MPSizeNS", VS::KindLong, Value::integer(32645) },
        { "MPSizeNESW", VS::KindLong, Value::integer(32643) },
        { "MPSizeAll", VS::KindLong, Value::integer(32646) },
        { "MPNo", VS::KindLong, Value::integer(32648) },
        { "RMNone", VS::KindLong, Value::integer(0) },
        { "RMNoMove", VS::KindLong, Value::integer(1) },
        { "RMHorizontalOnly", VS::KindLong, Value::integer(2) },
        { "RMVerticalOnly", VS::KindLong, Value::integer(3) },
    } };
}

} // namespace

void RegisterConstants(VariableStore& store)
{
    const std::array<Constant, 19> constants = constantTable();
    // Comes first, because anything registered earlier is lost here.
    store.ResetStore();
    store.AddType(ConstantsType);
    for (const Constant& constant : constants)
        store.AddMember(ConstantsType, QLatin1String(constant.member), constant.kind);
    // Declared once the type has all its members, and before the values are set through the
    // variable's name.
    store.DeclareVariable(ConstantsVariable, VariableStore::KindRecord, ConstantsType);
    for (const Constant& constant : constants)
        store.SetVariable(ConstantsVariable + QLatin1Char('.') + QLatin1String(constant.member), constant.value);
}
