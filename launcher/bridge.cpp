#include "bridge.h"

namespace corvexa {
namespace {

// Runs once per window, never lets an error reach the game, and shows a notice only
// outside play (the id is marked only when the notice really shows).
constexpr std::string_view kScript = R"JS(<script>(function(){try{
if(window.__cxApp)return;window.__cxApp=1;
var shown={};
function beat(){try{fetch('/__alive',{cache:'no-store',keepalive:true}).catch(function(){});}catch(e){}}
beat();setInterval(beat,4000);
function inPlay(){try{return !!(window.KZ&&window.KZ.G&&window.KZ.G.state==='play');}catch(e){return false;}}
function button(box,label,css,action){var b=document.createElement('button');b.type='button';b.textContent=label;
b.style.cssText='font:inherit;cursor:pointer;padding:6px 14px;border-radius:10px;'+css;
b.onclick=function(){try{if(action)action();}catch(e){}box.remove();};box.appendChild(b);}
function notice(id,text,label,action){
if(shown[id]||inPlay())return;shown[id]=1;
var box=document.createElement('div');box.setAttribute('role','status');
box.style.cssText='position:fixed;left:14px;top:14px;z-index:2147483647;max-width:min(92vw,420px);box-sizing:border-box;'+
'display:flex;flex-wrap:wrap;align-items:center;gap:10px;padding:12px 14px;border-radius:14px;border:2px solid #7fe3ff;'+
'background:linear-gradient(180deg,#22345a,#142039);color:#e9eef5;font:800 16px/1.25 "Baloo 2",Arial,sans-serif;'+
'box-shadow:0 8px 28px rgba(0,0,0,.55)';
var msg=document.createElement('span');msg.textContent=text;box.appendChild(msg);
button(box,label,'background:#f0a830;color:#0d1420;border:0',action);
button(box,'Plus tard','background:transparent;color:#e9eef5;border:1px solid rgba(127,227,255,.35)',null);
(document.body||document.documentElement).appendChild(box);}
function poll(){try{fetch('/__update',{cache:'no-store'}).then(function(r){return r.json();}).then(function(s){
if(s.contentReady)notice('c'+s.contentVersion,'Nouvelle version prête : '+(s.contentName||''),'Recharger',function(){location.reload();});
if(s.launcherReady)notice('l'+s.launcherVersion,"L'application a été mise à jour : elle sera active au prochain lancement.",'OK',null);
}).catch(function(){});}catch(e){}}
setTimeout(poll,6000);setInterval(poll,20000);
}catch(e){}})();</script>)JS";

}  // namespace

std::string_view bridgeScript() { return kScript; }

std::string insertBridgeScript(std::string_view page) {
  const std::size_t at = page.rfind("</body>");
  std::string out;
  out.reserve(page.size() + kScript.size());
  if (at == std::string_view::npos) {
    out.append(page).append(kScript);
  } else {
    out.append(page.substr(0, at)).append(kScript).append(page.substr(at));
  }
  return out;
}

}  // namespace corvexa
