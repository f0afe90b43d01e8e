/*
 * Keeps script variables and the record types they are built from. Types and their members share
 * one flat node list, where a type refers to its members by index; a record variable holds one
 * slot per member, in the same order. A type must therefore exist before members or variables that
 * use it, and reads and writes both find their slot through slotFor.
 */
#include "host/script/VariableStore.h"

namespace {

Value initialSlot(int kind)
{
    switch (kind) {
    case VariableStore::KindLong:
        return Value::integer(0);
    case VariableStore::KindString:
        return Value::string(QString());
    case VariableStore::KindBoolean:
        return Value::boolean(false);
    default:
        return Value();
    }
}

} // namespace

void VariableStore::ResetStore()
{
    // Both lists go together, because record variables hold indexes into the nodes.
    m_nodes.clear();
    m_variables.clear();
}

void VariableStore::AddType(const QString& typeName) { m_nodes.push_back({ typeName, RecordType, {} }); }

void VariableStore::AddMember(const QString& typeName, const QString& memberName, int kind)
{
    const int type = FindType(typeName);
    // A member of an unknown type is dropped silently.
    if (type < 0)
        return;
    m_nodes.push_back({ memberName, static_cast<int16_t>(kind), {} });
    // The new node is the last one: with the type at 0, its first member becomes node 1. The type
    // is reached by index because push_back may move the nodes.
    m_nodes[type].children.push_back(typeNodeCount() - 1);
}

void VariableStore::DeclareVariable(const QString& name, int kind, const QString& typeName)
{
    if (kind != KindRecord) {
        // A simple variable has exactly one slot, which slotFor relies on when it takes the front.
        m_variables.push_back({ name, kind, -1, { initialSlot(kind) } });
        return;
    }
    const int type = FindType(typeName);
    if (type < 0)
        return;
    Variable variable { name, KindRecord, type, {} };
    for (const int member : m_nodes[type].children)
        variable.slotValues.push_back(initialSlot(m_nodes[member].kind));
    m_variables.push_back(std::move(variable));
}

int VariableStore::FindType(const QString& typeName) const
{
    for (int i = 0; i < typeNodeCount(); ++i) {
        // Members sit in the same list, so the kind check keeps a member from being taken for a
        // type of that name.
        if (m_nodes[i].kind == RecordType && m_nodes[i].name == typeName)
            return i;
    }
    return -1;
}

int VariableStore::FindVariable(const QString& name) const
{
    for (int i = 0; i < variableCount(); ++i) {
        if (m_variables[i].name == name)
            return i;
    }
    return -1;
}

const Value* VariableStore::slotFor(const QString& qualifiedName) const
{
    const qsizetype stop = qualifiedName.indexOf(QLatin1Char('.'));
    const QString head = stop < 0 ? qualifiedName : qualifiedName.left(stop);
    const QString member = stop < 0 ? QString() : qualifiedName.mid(stop + 1);

    const int index = FindVariable(head);
    if (index < 0)
        return nullptr;
    const Variable& variable = m_variables[index];
    // A simple variable ignores anything after the full stop.
    if (variable.kind != KindRecord)
        return &variable.slotValues.front();
    const std::vector<int>& members = m_nodes[variable.typeIndex].children;
    for (size_t i = 0; i < members.size(); ++i) {
        if (m_nodes[members[i]].name == member)
            // A member added after the variable was declared has no slot in it.
            return i < variable.slotValues.size() ? &variable.slotValues[i] : nullptr;
    }
    return nullptr;
}

Value* VariableStore::slotFor(const QString& qualifiedName)
{
    // Casting const away is sound here because this overload runs only on a non-const store.
    return const_cast<Value*>(std::as_const(*this).slotFor(qualifiedName));
}

Value VariableStore::GetVariable(const QString& qualifiedName) const
{
    const Value* slot = slotFor(qualifiedName);
    return slot ? *slot : Value();
}

void VariableStore::SetVariable(const QString& qualifiedName, const Value& value)
{
    // An unknown name is ignored, and the value replaces the slot as it is, without conversion to
    // the declared kind.
    if (Value* slot = slotFor(qualifiedName))
        *slot = value;
}
