/*
 * Flies a helicopter through a series of manoeuvres and prints how well it held height, turned and
 * settled; the figures are for reading, as nothing is asserted. A small autopilot component steers
 * towards a goal by writing the same inputs a pilot would, while the test moves that goal and
 * steps the game. Each manoeuvre starts with a freshly spawned unit.
 */
#include <gtest/gtest.h>
#include "engine/physics/rigidbody.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/units/rotor/helicopter_physics.h"
#include "tests/game/support/test_game.h"
namespace velkor { namespace {
struct AP : Component { Vec3 goal; bool dyn=false; PIDController p{.02f,0,.01f},y{.02f,0,.002f},r{.03f,0,.1f};
 void FixedUpdate() override { auto m=GetComponent<HelicopterPhysics1>(); auto c=m->inputs; const float dt=.02f;
  // The held altitude creeps towards the goal by at most 0.3 per fixed update, so a distant goal
  // height gives a steady climb instead of a jump.
  m->altHoldTargetAltitude=MoveTowards(m->altHoldTargetAltitude,goal.y,.3f); Vec3 D=goal-Position(); float P=WrapAngle(Rotation().EulerAngles().x),F=AsinDeg(Right().y),Y=SignedAngle(Forward().Horizontal(),D.Horizontal(),Vec3::UP);
  // Target pitch shrinks as the goal sinks below and as bank grows: a goal 45 degrees down allows
  // 7.5, but a 10 degree bank caps it at 5. Between 15 and 25 degrees of heading error dyn keeps
  // its last value, which stops it flickering.
  float dep=Atan2Deg(-D.y,D.Horizontal().Length()); float tc=Min(15*(dep<0?1:1-dep/90),Max(15-std::abs(F),0)); if(std::abs(Y)<15)dyn=false; if(std::abs(Y)>25)dyn=true;
  float ly=dyn?.75f:.5f,lr=dyn?.4f:.3f; c->yawInput=Clamp(y.Update(Y,0,dt),-ly,ly); c->rollInput=Clamp(r.Update(dyn?Clamp(-Y,-25,25):0,F,dt),-lr,lr); c->pitchInput=Clamp(p.Update(tc*Min(1,D.Length()/100),P,dt),-.3f,.3f);} };
TEST(Scratch, AP){ TestGame g; g.OpenArena(); Ref<HelicopterKel> u; Ref<AP> a; float dev=0;
 auto mk=[&](Vec3 at,float h,bool ap=true){ if(u)DestroyImmediate(u->Node()); u=g.SpawnUnit<HelicopterKel>("ah-1",at,Team::Red,SeatUser::None,h); auto m=u->helicopterController; m->altHoldPID={5000,0,3000}; dev=0; if(!ap)return; m->acroMode=true; m->SetAltitudeHold(true); a=u->Node().AddComponent<AP>();};
 // Deviation is measured from height 100, so a run with another goal height counts the climb too.
 auto run=[&](float s){for(int i=0;i<s*60;++i){g.Step();dev=Max(dev,std::abs(u->Position().y-100));}};
 auto pr=[&](const char*n){printf("%s pos %.0f %.1f %.0f v %.1f dev %.1f w %.3f\n",n,u->Position().x,u->Position().y,u->Position().z,u->Velocity().Length(),dev,u->AngularVelocity().Length());};
 // Settled means a full second of vertical speed under 0.3 without a break, since st drops to zero
 // on any faster step; the wait gives up after 15 s.
 mk({0,100,0},0,false); {auto m=u->helicopterController; m->SetAltitudeHold(true); m->inputs->liftInput=.3f; run(2); m->inputs->liftInput=0; float st=0,t=0; while(t<15&&st<1){g.Step();t+=1/60.f; st=std::abs(u->Velocity().y)<.3f?st+1/60.f:0;} m->SetAltitudeHold(false); printf("settle %.1f\n",t); pr("settled"); float y0=u->Position().y,d=0; m->SetAltitudeHold(true); m->inputs->pitchInput=.3f; for(int i=0;i<300;++i){g.Step(); d=Max(d,std::abs(u->Position().y-y0));} printf("hold dev %.2f\n",d);
  u->PlaceAt({0,y0,0},{}); u->rigidbody->SetVelocity({}); m->SetAltitudeHold(false); m->acroMode=true; m->inputs->pitchInput=1; run(2); m->inputs->pitchInput=0; t=0; while(t<10&&u->AngularVelocity().Length()>=.05f){g.Step();t+=1/60.f;} printf("acro %.1f\n",t); pr("acro");}
 mk({0,100,0},0); a->goal={0,100,300}; run(10); pr("approach");
 mk({0,100,0},0); a->goal={0,100,400}; run(6); pr("run1"); a->goal={300,100,0}; run(10); pr("run2");
 // The goal circles at 0.15 rad/s, or 60 units per second at radius 400; the first three seconds
 // are left out of the radius range.
 mk({400,100,0},0); {float lo=INF,hi=0; for(int i=0;i<900;++i){float an=.15f*i/60; a->goal={400*std::cos(an),100,400*std::sin(an)}; g.Step(); dev=Max(dev,std::abs(u->Position().y-100)); if(i>180){float d=u->Position().Horizontal().Length();lo=Min(lo,d);hi=Max(hi,d);}} printf("orbit %.0f %.0f dev %.1f\n",lo,hi,dev);}
 mk({-50,100,0},135); a->goal={0,100,300}; {float t=0; while(t<25&&Angle(u->Forward(),a->goal-u->Position())>=10){g.Step();t+=1/60.f;} printf("turn %.1f\n",t);}
 mk({0,100,0},0); a->goal={0,100,100}; run(10); pr("cyc1"); a->goal=(u->Position()+u->Forward().Horizontal().Normalized()*200).WithY(100); run(8); pr("cyc2");
 mk({0,100,0},0); a->goal={0,300,9000}; run(60); pr("cruise"); }
}}
