#pragma once

class CMC_Object;
class CMC_ObjectsContainer;

// The registry of the binary reader: for each stored type number, the maker
// of an empty object of that type that the object's stream then fills. A
// type registers its maker beside its definition creator; a type without a
// maker is not read from (and not written to) the binary form, unless an
// extension module builds it.
class CMC_ObjectMakers {
public:
    /// Builds an empty object of one type for the container (not registered anywhere).
    using Maker = CMC_Object* (*)(CMC_ObjectsContainer* container);

    /// Sets the maker of a type number (null takes it away); false for a number outside 0..65535.
    static bool registerMaker(int type, Maker maker);
    /// The maker of a type number, or null.
    static Maker getMaker(int type);
    /// Whether the type is one the binary form never stores as an object entry (the containers and the
    /// application's built-in objects).
    static bool isNeverStored(int type);
    /// Registers the makers of the script layer's own types.
    static void registerScriptTypes();

private:
    static constexpr int kSlots = 65536;
    static Maker s_makers[kSlots];
};
