#pragma once

#include "host/script/Value.h"
#include <QString>
#include <vector>

// Named, typed values: record types with members, and variables of a simple
// kind or of a record type. Names compare exactly; the first match wins.
class VariableStore {
public:
    // Kind codes shared by members and simple variables.
    static constexpr int16_t RecordType = 256;
    static constexpr int KindRecord = 0;
    static constexpr int KindLong = 1;
    static constexpr int KindString = 2;
    static constexpr int KindBoolean = 3;

    void ResetStore();
    void AddType(const QString& typeName);
    void AddMember(const QString& typeName, const QString& memberName, int kind);
    void DeclareVariable(const QString& name, int kind, const QString& typeName);
    int FindType(const QString& typeName) const;
    int FindVariable(const QString& name) const;
    // "variable" or "variable.member", split at the first full stop.
    Value GetVariable(const QString& qualifiedName) const;
    void SetVariable(const QString& qualifiedName, const Value& value);

    int typeNodeCount() const { return static_cast<int>(m_nodes.size()); }
    int variableCount() const { return static_cast<int>(m_variables.size()); }

private:
    struct TypeNode {
        QString name;
        int16_t kind = 0;
        std::vector<int> children;
    };
    struct Variable {
        QString name;
        int kind = 0;
        int typeIndex = -1;
        std::vector<Value> slotValues;
    };
    const Value* slotFor(const QString& qualifiedName) const;
    Value* slotFor(const QString& qualifiedName);

    std::vector<TypeNode> m_nodes;
    std::vector<Variable> m_variables;
};
